// A form: a top-level window that owns the components placed on it.
#pragma once

#include <memory>
#include <string>

#include "forms/Application.h"
#include "runtime/Component.h"

class QWidget;

namespace forms {

class TForm : public rtl::Component {
public:
    TForm(rtl::Component* owner, std::string name);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& big5);
    void SetClientSize(int width, int height);
    // The first Show() fires OnShow, before the window opens.
    void Show();
    // Closing the main form ends Application->Run().
    void Close();
    bool Visible() const;
    QWidget* window() const { return window_.get(); }

    TNotifyEvent OnShow;

private:
    std::unique_ptr<QWidget> window_;
    bool shownBefore_ = false;
    bool closed_ = false;
};

}  // namespace forms
