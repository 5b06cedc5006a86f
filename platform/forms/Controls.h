// The controls a form is built from. The skin controls are plain Qt widgets for now: they
// behave as the program needs, the skinned look comes later.
#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "forms/Application.h"
#include "runtime/Component.h"

class QCheckBox;
class QGroupBox;
class QTimer;
class QWidget;

namespace forms {

// A visual control owns its widget. The widget's Qt parent is the parent control's widget, or
// the owner form's window when there is no parent control.
class TControl : public rtl::Component {
public:
    ~TControl() override;

    void SetBounds(int left, int top, int width, int height);
    // The control's own settings: a control on a hidden or disabled panel keeps its own.
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    QWidget* widget() const { return widget_; }

protected:
    TControl(rtl::Component* owner, std::string name, QWidget* widget);
    // Fails when there is no parent control and the owner is not a form.
    static QWidget* hostWidget(rtl::Component* owner, TControl* parent);

private:
    QWidget* widget_;
};

class TbsSkinPanel : public TControl {
public:
    TbsSkinPanel(rtl::Component* owner, std::string name, TControl* parent = nullptr);
};

class TbsSkinStdLabel : public TControl {
public:
    TbsSkinStdLabel(rtl::Component* owner, std::string name, TControl* parent = nullptr);
    std::string Caption() const;
    void SetCaption(const std::string& big5);
};

class TbsSkinEdit : public TControl {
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

class TbsSkinButton : public TControl {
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
    explicit TCheckGroupItems(QGroupBox* group) : group_(group) {}
    QCheckBox* box(int index) const;

    QGroupBox* group_;
    std::vector<QCheckBox*> boxes_;
};

class TbsSkinCheckGroup : public TControl {
public:
    TbsSkinCheckGroup(rtl::Component* owner, std::string name, TControl* parent = nullptr);
    std::string Caption() const;
    void SetCaption(const std::string& big5);
    TCheckGroupItems& Items() { return items_; }
    const TCheckGroupItems& Items() const { return items_; }
    bool Checked(int index) const;
    // Repaints the box at once, so a tick set during a long step shows before the step ends.
    void SetChecked(int index, bool checked);

private:
    TCheckGroupItems items_;
};

// The busy animation: plays on a timer of the window's thread, so it keeps moving while that
// thread waits in a local event loop. Placeholder frames for now.
class TAnimate : public TControl {
public:
    TAnimate(rtl::Component* owner, std::string name, TControl* parent = nullptr);
    bool Active() const;
    void SetActive(bool active);
    int CurrentFrame() const { return frame_; }

private:
    QTimer* timer_;
    int frame_ = 0;
};

// The skin pack's non-visual components: placed on the form, no behaviour yet.
class TbsBusinessSkinForm : public rtl::Component {
public:
    using rtl::Component::Component;
};
class TbsSkinData : public rtl::Component {
public:
    using rtl::Component::Component;
};
class TbsCompressedStoredSkin : public rtl::Component {
public:
    using rtl::Component::Component;
};
class TbsStoredSkin : public rtl::Component {
public:
    using rtl::Component::Component;
};

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };

// A set of dialog buttons, written {mbOK} or {mbYes, mbNo}.
class TMsgDlgButtons {
public:
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons);
    bool Contains(TMsgDlgBtn button) const { return (bits_ & (1u << button)) != 0; }

private:
    unsigned bits_ = 0;
};

class TbsSkinMessage : public rtl::Component {
public:
    using rtl::Component::Component;
    // Beep before each message.
    bool Beep() const { return beep_; }
    void SetBeep(bool beep) { beep_ = beep; }
    // A modal message box, captioned after the type ("Information", ...).
    void MessageDlg(const std::string& big5Text, TMsgDlgType type, TMsgDlgButtons buttons);

private:
    bool beep_ = false;
};

}  // namespace forms
