/*
 * Lays out and dresses a column of check boxes under a caption strip. The boxes are Qt children of
 * the group's widget, which deletes them with itself; the item list holds plain pointers to them
 * in the order they were added. Adding a box and resizing the widget both end in the same layout
 * routine. A change of skin or button font dresses the existing boxes again, just as a new box is
 * dressed when it is added.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "forms/Controls.h"
#include "forms/QtText.h"
#include "forms/SkinObject.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"

namespace forms {

// The group's caption strip, and below it its boxes, each as high as the rest of the group
// divided by their number.
class CheckGroupWidget : public QWidget {
public:
    static constexpr int captionHeight = 22;

    explicit CheckGroupWidget(QWidget* parent) : QWidget(parent), caption_(new QLabel(this)) {
        setContentsMargins(1, 1, 1, 1);
        caption_->setObjectName(QStringLiteral("caption"));
        caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        caption_->setIndent(4);
    }
    QLabel* caption() const { return caption_; }

    void arrange(const std::vector<QCheckBox*>& boxes) {
        const QRect inside = contentsRect();
        caption_->setGeometry(inside.x(), inside.y(), inside.width(), captionHeight);
        if (boxes.empty()) return;
        const int count = static_cast<int>(boxes.size());
        const int top = inside.y() + captionHeight, height = qMax(0, inside.height() - captionHeight);
        // The remainder is split above and below the column. With 100 pixels inside from y = 1 and
        // 4 boxes, 78 remain under the caption: each box gets 19 and 2 are spare, so the first
        // starts at 1 + 22 + 1 = 24.
        const int each = height / count, spare = height % count;
        for (int i = 0; i < count; ++i)
            boxes[static_cast<std::size_t>(i)]->setGeometry(inside.x() + 6, top + spare / 2 + i * each, qMax(0, inside.width() - 8), each);
    }

protected:
    // A QWidget subclass shows its style sheet background only if it draws PE_Widget itself.
    void paintEvent(QPaintEvent*) override {
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
    void resizeEvent(QResizeEvent*) override;

private:
    QLabel* caption_;
};

QCheckBox* TCheckGroupItems::box(int index) const {
    if (index < 0 || index >= Count()) throw rtl::Exception(rtl::format("List index out of bounds (%d)", index));
    return boxes_[static_cast<std::size_t>(index)];
}

std::string TCheckGroupItems::operator[](int index) const { return fromQt(box(index)->text()); }

void TCheckGroupItems::Add(const std::string& big5) {
    auto* added = new QCheckBox(toQt(big5), group_->widget());
    group_->dressBox(added);
    // The box must be in the list before the layout below, or it would get no share of the height.
    boxes_.push_back(added);
    arrange::adopt(added);
    arrange::refreshTabChain(added);
    group_->group()->arrange(boxes_);
    added->show();
}

TbsSkinCheckGroup::TbsSkinCheckGroup(rtl::Component* owner, std::string name, TControl* parent)
    : TbsSkinControl(owner, std::move(name), new CheckGroupWidget(hostWidget(owner, parent))), items_(this) {}

CheckGroupWidget* TbsSkinCheckGroup::group() const { return static_cast<CheckGroupWidget*>(widget()); }

// The widget has no access to the item list, so it collects its direct check box children; Qt
// lists them in the order they were created, which is the order of the items.
void CheckGroupWidget::resizeEvent(QResizeEvent*) {
    std::vector<QCheckBox*> boxes;
    for (QCheckBox* box : findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly)) boxes.push_back(box);
    arrange(boxes);
}

std::string TbsSkinCheckGroup::Caption() const { return fromQt(group()->caption()->text()); }
void TbsSkinCheckGroup::SetCaption(const std::string& big5) { group()->caption()->setText(toQt(big5)); }

bool TbsSkinCheckGroup::Checked(int index) const { return items_.box(index)->isChecked(); }

void TbsSkinCheckGroup::SetChecked(int index, bool checked) {
    QCheckBox* box = items_.box(index);
    box->setChecked(checked);
    box->repaint();
}

void TbsSkinCheckGroup::SetButtonSkinDataName(const std::string& name) {
    buttonSkinDataName_ = name;
    applySkin();
}

void TbsSkinCheckGroup::SetButtonDefaultFont(const TFont& font) {
    buttonFont_ = font;
    for (QCheckBox* box : items_.boxes_) dressBox(box);
}

void TbsSkinCheckGroup::applySkin() {
    TbsSkinControl::applySkin();
    for (QCheckBox* box : items_.boxes_) dressBox(box);
}

// Without skin data the box gets an empty object name. A button font without a face name counts as
// not set and leaves the box's font alone.
void TbsSkinCheckGroup::dressBox(QCheckBox* box) const {
    setSkinObject(box, SkinData() != nullptr ? buttonSkinDataName_ : std::string());
    if (!buttonFont_.Name.empty()) box->setFont(qtFont(buttonFont_));
}

}  // namespace forms
