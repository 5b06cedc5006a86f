/*
 * Builds a titled box of check boxes and addresses them by position. The group creates the box and
 * its vertical layout first; every later Add puts a new check box into that layout and records it,
 * and reading or ticking goes through one bounds-checked lookup. The recorded pointers own
 * nothing: the check boxes are Qt children of the group box and go with it.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "forms/Controls.h"
#include "forms/QtText.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"

namespace forms {

QCheckBox* TCheckGroupItems::box(int index) const {
    if (index < 0 || index >= Count()) throw rtl::Exception(rtl::format("List index out of bounds (%d)", index));
    return boxes_[static_cast<std::size_t>(index)];
}

std::string TCheckGroupItems::operator[](int index) const { return fromQt(box(index)->text()); }

void TCheckGroupItems::Add(const std::string& big5) {
    auto* added = new QCheckBox(toQt(big5), group_);
    group_->layout()->addWidget(added);
    // A child added to a parent already on screen stays hidden until it is shown.
    added->show();
    boxes_.push_back(added);
}

TbsSkinCheckGroup::TbsSkinCheckGroup(rtl::Component* owner, std::string name, TControl* parent)
    : TControl(owner, std::move(name), new QGroupBox(hostWidget(owner, parent))),
      items_(static_cast<QGroupBox*>(widget())) {
    // Installs itself on the group box; Add relies on finding it there.
    new QVBoxLayout(widget());
}

std::string TbsSkinCheckGroup::Caption() const { return fromQt(static_cast<QGroupBox*>(widget())->title()); }
void TbsSkinCheckGroup::SetCaption(const std::string& big5) { static_cast<QGroupBox*>(widget())->setTitle(toQt(big5)); }

bool TbsSkinCheckGroup::Checked(int index) const { return items_.box(index)->isChecked(); }

void TbsSkinCheckGroup::SetChecked(int index, bool checked) {
    QCheckBox* box = items_.box(index);
    box->setChecked(checked);
    box->repaint();
}

}  // namespace forms
