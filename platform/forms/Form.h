// A form: a top-level window that owns the components placed on it.
#pragma once

#include <memory>
#include <string>

#include "forms/Application.h"
#include "forms/Graphics.h"
#include "runtime/Component.h"

class QWidget;

namespace forms {

class TForm : public rtl::Component {
public:
    TForm(rtl::Component* owner, std::string name);
    ~TForm() override;

    // The caption, which is also the window's title for the system.
    std::string Caption() const;
    void SetCaption(const std::string& big5);
    void SetClientSize(int width, int height);
    // Where the window's top-left corner stands on the screen.
    void SetLeft(int left);
    void SetTop(int top);
    void SetColor(TColor color);
    // The font of the controls that set none of their own.
    void SetFont(const TFont& font);
    // The first Show() fires OnShow, before the window opens.
    void Show();
    // Closing the main form ends Application->Run().
    void Close();
    bool Visible() const;
    // The client area: the parent of the form's controls.
    QWidget* window() const { return client_; }
    // The window itself, with the frame around the client area.
    QWidget* topLevel() const { return frame_.get(); }

    TNotifyEvent OnShow;

private:
    std::unique_ptr<QWidget> frame_;
    QWidget* client_;
    bool shownBefore_ = false;
    bool closed_ = false;
};

}  // namespace forms
