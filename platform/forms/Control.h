// A visual control: a Qt widget owned by a component, placed, aligned and tab-ordered within its
// parent as a form description places it.
#pragma once

#include <string>

#include "forms/Arrange.h"
#include "forms/Graphics.h"
#include "runtime/Component.h"

class QWidget;

namespace forms {

class TbsSkinData;

// The widget's Qt parent is the parent control's widget, or the owner form's window when there
// is no parent control.
class TControl : public rtl::Component {
public:
    ~TControl() override;

    void SetBounds(int left, int top, int width, int height);
    // The control's own settings: a control on a hidden or disabled panel keeps its own.
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    TAlign Align() const;
    void SetAlign(TAlign align);
    // The place among the parent's controls for Tab; a new control comes last.
    int TabOrder() const;
    void SetTabOrder(int position);
    void SetFont(const TFont& font);
    QWidget* widget() const { return widget_; }

protected:
    TControl(rtl::Component* owner, std::string name, QWidget* widget);
    // Fails when there is no parent control and the owner is not a form.
    static QWidget* hostWidget(rtl::Component* owner, TControl* parent);

private:
    QWidget* widget_;
};

// A control of the skin pack: drawn as the skin object SkinDataName of the skin in SkinData;
// without SkinData it keeps its plain look.
class TbsSkinControl : public TControl {
public:
    TbsSkinData* SkinData() const { return skinData_; }
    void SetSkinData(TbsSkinData* skinData);
    const std::string& SkinDataName() const { return skinDataName_; }
    void SetSkinDataName(const std::string& name);

protected:
    using TControl::TControl;
    // Names the skin object on the widgets; a control with parts of other objects adds them.
    virtual void applySkin();

private:
    TbsSkinData* skinData_ = nullptr;
    std::string skinDataName_;
};

}  // namespace forms
