/*
 * Wraps Qt widgets as the program's controls. Each constructor makes its widget under the host
 * widget and passes it to the base control, which names it, enters it into its parent's
 * arrangement, shows it and finally deletes it. Captions and texts are converted between Big5 and
 * Unicode on their way in and out of the widget. Both skin setters end in the virtual applySkin(),
 * so a derived control can dress further parts there.
 */
#include "forms/Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include "forms/Form.h"
#include "forms/QtText.h"
#include "forms/SkinObject.h"
#include "runtime/Exception.h"

namespace forms {

namespace {

// A panel is drawn by its skin object, or without one as a plain raised panel.
class PanelWidget : public QWidget {
public:
    // The margin equals the line width of 1 that the plain panel is drawn with.
    explicit PanelWidget(QWidget* parent) : QWidget(parent) { setContentsMargins(1, 1, 1, 1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!skinObject(this).empty()) {
            QStyleOption option;
            option.initFrom(this);
            style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
            return;
        }
        qDrawShadePanel(&painter, rect(), palette(), false, 1, &palette().brush(QPalette::Button));
    }
};

}  // namespace

TControl::TControl(rtl::Component* owner, std::string name, QWidget* widget)
    : rtl::Component(owner, std::move(name)), widget_(widget) {
    // The parameter was moved from in the initializer list, so the name is read back from the
    // component.
    widget_->setObjectName(QString::fromStdString(this->name()));
    arrange::adopt(widget_);
    arrange::refreshTabChain(widget_);
    // Shown explicitly, so that a control made after its form is on screen appears too.
    widget_->show();
}

// Children are made after their parents and freed before them, so the widget is still ours.
TControl::~TControl() { delete widget_; }

// Static because derived constructors call it while building the argument for TControl, before
// that base exists. When it throws, no widget has been constructed yet.
QWidget* TControl::hostWidget(rtl::Component* owner, TControl* parent) {
    if (parent != nullptr) return parent->widget();
    if (auto* form = dynamic_cast<TForm*>(owner)) return form->window();
    throw rtl::Exception("Control has no parent window");
}

void TControl::SetBounds(int left, int top, int width, int height) {
    widget_->setGeometry(left, top, width, height);
    // An aligned control shares its parent's area with its siblings, so a new size means laying
    // out the parent again; with alNone the bounds stand as given.
    if (Align() != alNone) arrange::realign(widget_->parentWidget());
}
// isVisible() would also say no while a parent is hidden or the window is not yet open.
bool TControl::Visible() const { return !widget_->isHidden(); }
void TControl::SetVisible(bool visible) {
    widget_->setVisible(visible);
    if (Align() != alNone) arrange::realign(widget_->parentWidget());
}
// Qt's isEnabled() also says no when a parent is disabled; the attribute is the own setting.
bool TControl::Enabled() const { return !widget_->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }
TAlign TControl::Align() const { return arrange::align(widget_); }
void TControl::SetAlign(TAlign align) { arrange::setAlign(widget_, align); }
int TControl::TabOrder() const { return arrange::tabOrder(widget_); }
void TControl::SetTabOrder(int position) { arrange::setTabOrder(widget_, position); }

void TControl::SetFont(const TFont& font) {
    widget_->setFont(qtFont(font));
    // A disabled control keeps its greyed text.
    QPalette palette = widget_->palette();
    // Labels, edit boxes and buttons draw their text with different palette roles, so all three
    // are set; the Disabled group is left out.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, qtColor(font.Color));
    widget_->setPalette(palette);
}

void TbsSkinControl::SetSkinData(TbsSkinData* skinData) {
    // Only the pointer is kept. The control tests it for null; the style sheet itself reaches the
    // widget through the form's window.
    skinData_ = skinData;
    applySkin();
}
void TbsSkinControl::SetSkinDataName(const std::string& name) {
    skinDataName_ = name;
    applySkin();
}
void TbsSkinControl::applySkin() { setSkinObject(widget(), skinData_ != nullptr ? skinDataName_ : std::string()); }

TbsSkinPanel::TbsSkinPanel(rtl::Component* owner, std::string name, TControl* parent)
    : TbsSkinControl(owner, std::move(name), new PanelWidget(hostWidget(owner, parent))) {}

TbsSkinStdLabel::TbsSkinStdLabel(rtl::Component* owner, std::string name, TControl* parent)
    : TbsSkinControl(owner, std::move(name), new QLabel(hostWidget(owner, parent))) {
    // QLabel would otherwise centre the text vertically.
    static_cast<QLabel*>(widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
std::string TbsSkinStdLabel::Caption() const { return fromQt(static_cast<QLabel*>(widget())->text()); }
void TbsSkinStdLabel::SetCaption(const std::string& big5) { static_cast<QLabel*>(widget())->setText(toQt(big5)); }

TbsSkinEdit::TbsSkinEdit(rtl::Component* owner, std::string name, TControl* parent)
    : TbsSkinControl(owner, std::move(name), new QLineEdit(hostWidget(owner, parent))) {
    auto* edit = static_cast<QLineEdit*>(widget());
    // textChanged fires for typing and for setText() alike, so this handler is the one place that
    // writes the copy, and SetText() need not touch it. The conversion runs before the lock is
    // taken, so a reading thread waits for no more than a move.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString& text) {
        std::string big5 = fromQt(text);
        std::lock_guard lock(textLock_);
        text_ = std::move(big5);
    });
}
// Reads the copy and never the widget, which belongs to the window's thread. The returned string
// is built before the lock is released.
std::string TbsSkinEdit::Text() const {
    std::lock_guard lock(textLock_);
    return text_;
}
void TbsSkinEdit::SetText(const std::string& big5) { static_cast<QLineEdit*>(widget())->setText(toQt(big5)); }

TbsSkinButton::TbsSkinButton(rtl::Component* owner, std::string name, TControl* parent)
    : TbsSkinControl(owner, std::move(name), new QPushButton(hostWidget(owner, parent))) {
    auto* button = static_cast<QPushButton*>(widget());
    button->setAutoDefault(false);
    button->setDefault(false);
    // OnClick is read at each click, so a handler may be assigned or replaced after construction.
    QObject::connect(button, &QPushButton::clicked, button, [this] { Application->Invoke(OnClick, this); });
}
std::string TbsSkinButton::Caption() const { return fromQt(static_cast<QPushButton*>(widget())->text()); }
void TbsSkinButton::SetCaption(const std::string& big5) { static_cast<QPushButton*>(widget())->setText(toQt(big5)); }

}  // namespace forms
