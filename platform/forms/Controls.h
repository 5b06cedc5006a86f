// The controls a form is built from: the skin pack's panels, labels, edit boxes, buttons and
// check group, the animation and the skin pack's components without a widget of their own.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "forms/Animate.h"
#include "forms/Application.h"
#include "forms/Control.h"
#include "forms/Skin.h"

class QCheckBox;

namespace forms {

class CheckGroupWidget;
class TbsSkinCheckGroup;

// A raised panel; its docked children sit inside its one-pixel border.
class TbsSkinPanel : public TbsSkinControl {
public:
    TbsSkinPanel(rtl::Component* owner, std::string name, TControl* parent = nullptr);
};

// A transparent label; its text starts at its top-left corner.
class TbsSkinStdLabel : public TbsSkinControl {
public:
    TbsSkinStdLabel(rtl::Component* owner, std::string name, TControl* parent = nullptr);
    std::string Caption() const;
    void SetCaption(const std::string& big5);
};

class TbsSkinEdit : public TbsSkinControl {
public:
    TbsSkinEdit(rtl::Component* owner, std::string name, TControl* parent = nullptr);
    // Safe to call from a worker thread while the window's thread waits: the text is kept in
    // Big5 beside the widget, updated on the window's thread whenever the widget's text changes.
    std::string Text() const;
    void SetText(const std::string& big5);

private:
    mutable std::mutex textLock_;
    std::string text_;
};

// A push button that is never the window's default or cancel button: Enter and Esc in another
// control press nothing.
class TbsSkinButton : public TbsSkinControl {
public:
    TbsSkinButton(rtl::Component* owner, std::string name, TControl* parent = nullptr);
    std::string Caption() const;
    void SetCaption(const std::string& big5);

    TNotifyEvent OnClick;
};

// The check boxes of a check group, top to bottom.
class TCheckGroupItems {
public:
    TCheckGroupItems(const TCheckGroupItems&) = delete;
    TCheckGroupItems& operator=(const TCheckGroupItems&) = delete;

    int Count() const { return static_cast<int>(boxes_.size()); }
    // Fails with "List index out of bounds (%d)", as every indexed access here.
    std::string operator[](int index) const;
    // Appends an unticked box.
    void Add(const std::string& big5);

private:
    friend class TbsSkinCheckGroup;
    explicit TCheckGroupItems(TbsSkinCheckGroup* group) : group_(group) {}
    QCheckBox* box(int index) const;

    TbsSkinCheckGroup* group_;
    std::vector<QCheckBox*> boxes_;
};

// A panel with its caption above one column of check boxes that share its height evenly: more
// boxes make each lower, and no scroll bar ever shows.
class TbsSkinCheckGroup : public TbsSkinControl {
public:
    TbsSkinCheckGroup(rtl::Component* owner, std::string name, TControl* parent = nullptr);
    std::string Caption() const;
    void SetCaption(const std::string& big5);
    TCheckGroupItems& Items() { return items_; }
    const TCheckGroupItems& Items() const { return items_; }
    bool Checked(int index) const;
    // Repaints the box at once, so a tick set during a long step shows before the step ends.
    void SetChecked(int index, bool checked);
    // The skin object and the font of the boxes.
    void SetButtonSkinDataName(const std::string& name);
    void SetButtonDefaultFont(const TFont& font);

protected:
    void applySkin() override;

private:
    friend class TCheckGroupItems;
    CheckGroupWidget* group() const;
    void dressBox(QCheckBox* box) const;

    TCheckGroupItems items_;
    std::string buttonSkinDataName_;
    TFont buttonFont_;
};

}  // namespace forms
