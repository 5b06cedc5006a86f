#include "forms/Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include "forms/QtText.h"

namespace forms {

namespace {

class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form) : form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (Application != nullptr && Application->MainForm() == form_) QCoreApplication::quit();
    }

private:
    TForm* form_;
};

}  // namespace

TForm::TForm(rtl::Component* owner, std::string name)
    : rtl::Component(owner, std::move(name)), window_(std::make_unique<FormWindow>(this)) {}

TForm::~TForm() {
    // The controls go first, last created first: each deletes its widget, which the window
    // would otherwise delete under it.
    while (!components().empty()) delete components().back();
}

std::string TForm::Caption() const { return fromQt(window_->windowTitle()); }
void TForm::SetCaption(const std::string& big5) { window_->setWindowTitle(toQt(big5)); }
void TForm::SetClientSize(int width, int height) { window_->resize(width, height); }
void TForm::Close() {
    closed_ = true;
    window_->close();
}
bool TForm::Visible() const { return window_->isVisible(); }

void TForm::Show() {
    // OnShow runs before the window opens, so the window opens with what the handler filled in;
    // a handler that closed the form keeps it from opening at all.
    closed_ = false;
    if (!shownBefore_) {
        shownBefore_ = true;
        Application->Invoke(OnShow, this);
        if (closed_) return;
    }
    window_->show();
}

}  // namespace forms
