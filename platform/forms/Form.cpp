#include "forms/Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include "forms/QtText.h"

namespace forms {

namespace {

// The top-level window: the client area fills what its frame, if it draws one, leaves inside.
class FrameWindow : public QWidget {
public:
    explicit FrameWindow(TForm* form) : form_(form), client_(new QWidget(this)) {}
    QWidget* client() const { return client_; }

protected:
    void resizeEvent(QResizeEvent*) override { client_->setGeometry(contentsRect()); }
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (Application != nullptr && Application->MainForm() == form_) QCoreApplication::quit();
    }

private:
    TForm* form_;
    QWidget* client_;
};

}  // namespace

TForm::TForm(rtl::Component* owner, std::string name) : rtl::Component(owner, std::move(name)) {
    auto frame = std::make_unique<FrameWindow>(this);
    client_ = frame->client();
    frame_ = std::move(frame);
    frame_->setObjectName(QString::fromStdString(this->name()));
}

TForm::~TForm() {
    // The controls go first, last created first: each deletes its widget, which the window
    // would otherwise delete under it.
    while (!components().empty()) delete components().back();
}

std::string TForm::Caption() const { return fromQt(frame_->windowTitle()); }
void TForm::SetCaption(const std::string& big5) { frame_->setWindowTitle(toQt(big5)); }

void TForm::SetClientSize(int width, int height) {
    const QMargins frame = frame_->contentsMargins();
    frame_->resize(width + frame.left() + frame.right(), height + frame.top() + frame.bottom());
}

void TForm::SetLeft(int left) { frame_->move(left, frame_->y()); }
void TForm::SetTop(int top) { frame_->move(frame_->x(), top); }

void TForm::SetColor(TColor color) {
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, qtColor(color));
    client_->setPalette(palette);
    client_->setAutoFillBackground(true);
}

void TForm::SetFont(const TFont& font) { client_->setFont(qtFont(font)); }

void TForm::Close() {
    closed_ = true;
    frame_->close();
}
bool TForm::Visible() const { return frame_->isVisible(); }

void TForm::Show() {
    // OnShow runs before the window opens, so the window opens with what the handler filled in;
    // a handler that closed the form keeps it from opening at all.
    closed_ = false;
    if (!shownBefore_) {
        shownBefore_ = true;
        Application->Invoke(OnShow, this);
        if (closed_) return;
    }
    frame_->show();
    // Without a window manager nothing else would give the new window the keyboard.
    frame_->activateWindow();
}

}  // namespace forms
