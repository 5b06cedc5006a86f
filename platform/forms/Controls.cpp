#include "forms/Controls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "forms/Form.h"
#include "forms/QtText.h"
#include "runtime/Exception.h"

namespace forms {

TControl::TControl(rtl::Component* owner, std::string name, QWidget* widget)
    : rtl::Component(owner, std::move(name)), widget_(widget) {
    // Shown explicitly, so that a control made after its form is on screen appears too.
    widget_->show();
}

// Children are made after their parents and freed before them, so the widget is still ours.
TControl::~TControl() { delete widget_; }

QWidget* TControl::hostWidget(rtl::Component* owner, TControl* parent) {
    if (parent != nullptr) return parent->widget();
    if (auto* form = dynamic_cast<TForm*>(owner)) return form->window();
    throw rtl::Exception("Control has no parent window");
}

void TControl::SetBounds(int left, int top, int width, int height) {
    widget_->setGeometry(left, top, width, height);
}
bool TControl::Visible() const { return !widget_->isHidden(); }
void TControl::SetVisible(bool visible) { widget_->setVisible(visible); }
// Qt's isEnabled() also says no when a parent is disabled; the attribute is the own setting.
bool TControl::Enabled() const { return !widget_->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

TbsSkinPanel::TbsSkinPanel(rtl::Component* owner, std::string name, TControl* parent)
    : TControl(owner, std::move(name), new QFrame(hostWidget(owner, parent))) {}

TbsSkinStdLabel::TbsSkinStdLabel(rtl::Component* owner, std::string name, TControl* parent)
    : TControl(owner, std::move(name), new QLabel(hostWidget(owner, parent))) {}
std::string TbsSkinStdLabel::Caption() const { return fromQt(static_cast<QLabel*>(widget())->text()); }
void TbsSkinStdLabel::SetCaption(const std::string& big5) { static_cast<QLabel*>(widget())->setText(toQt(big5)); }

TbsSkinEdit::TbsSkinEdit(rtl::Component* owner, std::string name, TControl* parent)
    : TControl(owner, std::move(name), new QLineEdit(hostWidget(owner, parent))) {
    auto* edit = static_cast<QLineEdit*>(widget());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString& text) {
        std::string big5 = fromQt(text);
        std::lock_guard lock(textLock_);
        text_ = std::move(big5);
    });
}
std::string TbsSkinEdit::Text() const {
    std::lock_guard lock(textLock_);
    return text_;
}
void TbsSkinEdit::SetText(const std::string& big5) { static_cast<QLineEdit*>(widget())->setText(toQt(big5)); }

TbsSkinButton::TbsSkinButton(rtl::Component* owner, std::string name, TControl* parent)
    : TControl(owner, std::move(name), new QPushButton(hostWidget(owner, parent))) {
    auto* button = static_cast<QPushButton*>(widget());
    QObject::connect(button, &QPushButton::clicked, button, [this] { Application->Invoke(OnClick, this); });
}
std::string TbsSkinButton::Caption() const { return fromQt(static_cast<QPushButton*>(widget())->text()); }
void TbsSkinButton::SetCaption(const std::string& big5) { static_cast<QPushButton*>(widget())->setText(toQt(big5)); }

TAnimate::TAnimate(rtl::Component* owner, std::string name, TControl* parent)
    : TControl(owner, std::move(name), new QLabel(hostWidget(owner, parent))), timer_(new QTimer(widget())) {
    timer_->setInterval(50);
    QObject::connect(timer_, &QTimer::timeout, widget(), [this] {
        frame_ = (frame_ + 1) % 31;
        static_cast<QLabel*>(widget())->setText(QString::number(frame_ + 1));
    });
}
bool TAnimate::Active() const { return timer_->isActive(); }
void TAnimate::SetActive(bool active) {
    if (active) {
        frame_ = 0;
        timer_->start();
    } else {
        timer_->stop();
    }
}

}  // namespace forms
