#include "forms/Animate.h"

#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "forms/QtText.h"
#include "runtime/Exception.h"

namespace forms {

namespace {

// A clip is one image of its frames side by side, its text key "Frames" telling how many.
const char* const copyFilesClip = ":/clips/copyfiles.png";
constexpr int frameMilliseconds = 60;

}  // namespace

class AnimateView : public QWidget {
public:
    explicit AnimateView(QWidget* parent) : QWidget(parent) {
        timer_.setInterval(frameMilliseconds);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { advance(); });
    }

    TCommonAVI commonAVI = aviCopyFiles;
    QString fileName;
    int startFrame = 1;
    int stopFrame = 0;
    int repetitions = 0;
    bool center = false;
    bool transparent = false;
    bool autoSize = false;
    QColor color = Qt::white;

    bool active() const { return timer_.isActive(); }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    int currentFrame() const { return current_; }

    void close() {
        stop();
        frames_.clear();
        current_ = 0;
        update();
    }

    void play() {
        if (frames_.empty()) open();
        startFrame = qBound(1, startFrame, frameCount());
        stopFrame = qBound(startFrame, stopFrame, frameCount());
        played_ = 0;
        showFrame(startFrame);
        timer_.start();
    }
    void stop() { timer_.stop(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), color);
        if (current_ < 1) return;
        const QImage& frame = frames_[static_cast<std::size_t>(current_ - 1)];
        const QPoint at = center ? QPoint((width() - frame.width()) / 2, (height() - frame.height()) / 2) : QPoint();
        painter.drawImage(at, frame);
    }

private:
    void open() {
        const QString path = fileName.isEmpty() && commonAVI == aviCopyFiles ? QString::fromLatin1(copyFilesClip) : fileName;
        QImageReader reader(path);
        // The text keys stand in the header, which reading the image leaves behind.
        bool counted = false;
        const int count = reader.text(QStringLiteral("Frames")).toInt(&counted);
        const QImage strip = reader.read().convertToFormat(QImage::Format_ARGB32);
        if (strip.isNull() || !counted || count < 1 || strip.width() % count != 0) throw rtl::Exception("Cannot open AVI");
        const int width = strip.width() / count;
        const QRgb background = strip.pixel(0, 0);
        for (int i = 0; i < count; ++i) {
            QImage frame = strip.copy(i * width, 0, width, strip.height());
            if (transparent) clearBackground(frame, background);
            frames_.push_back(frame);
        }
        stopFrame = count;
        if (autoSize) resize(width, strip.height());
    }

    static void clearBackground(QImage& frame, QRgb background) {
        for (int y = 0; y < frame.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                if (line[x] == background) line[x] = qRgba(0, 0, 0, 0);
        }
    }

    void advance() {
        if (current_ < stopFrame) {
            showFrame(current_ + 1);
            return;
        }
        ++played_;
        if (repetitions > 0 && played_ >= repetitions) {
            stop();
            return;
        }
        showFrame(startFrame);
    }

    // Painted at once: the frame is on screen when the timer's turn ends.
    void showFrame(int frame) {
        current_ = frame;
        repaint();
    }

    QTimer timer_;
    std::vector<QImage> frames_;
    int current_ = 0;
    int played_ = 0;
};

TAnimate::TAnimate(rtl::Component* owner, std::string name, TControl* parent)
    : TControl(owner, std::move(name), new AnimateView(hostWidget(owner, parent))) {}

AnimateView* TAnimate::view() const { return static_cast<AnimateView*>(widget()); }

bool TAnimate::Active() const { return view()->active(); }
void TAnimate::SetActive(bool active) {
    if (active)
        view()->play();
    else
        view()->stop();
}
int TAnimate::CurrentFrame() const { return view()->currentFrame(); }
int TAnimate::FrameCount() const { return view()->frameCount(); }

void TAnimate::SetCommonAVI(TCommonAVI clip) {
    view()->close();
    view()->commonAVI = clip;
    if (clip != aviNone) view()->fileName.clear();
}
void TAnimate::SetFileName(const std::string& big5Path) {
    view()->close();
    view()->fileName = toQt(big5Path);
    if (!big5Path.empty()) view()->commonAVI = aviNone;
}
int TAnimate::StartFrame() const { return view()->startFrame; }
void TAnimate::SetStartFrame(int frame) { view()->startFrame = frame; }
int TAnimate::StopFrame() const { return view()->stopFrame; }
void TAnimate::SetStopFrame(int frame) { view()->stopFrame = frame; }
void TAnimate::SetRepetitions(int repetitions) { view()->repetitions = repetitions; }
void TAnimate::SetCenter(bool center) { view()->center = center; }
void TAnimate::SetTransparent(bool transparent) {
    view()->close();
    view()->transparent = transparent;
}
void TAnimate::SetAutoSize(bool autoSize) { view()->autoSize = autoSize; }
void TAnimate::SetColor(TColor color) {
    view()->color = qtColor(color);
    view()->update();
}

}  // namespace forms
