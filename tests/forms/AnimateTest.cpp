// The copy animation: the stock clip, played by the window's own thread while it waits in a
// local event loop, and a clip that cannot be read.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "FormsFixture.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "runtime/Exception.h"

namespace {

using namespace forms;

// Each test gets its own form, and the animations made through make belong to it, so the tests
// hold plain pointers and delete nothing.
class AnimateTest : public formstest::FormsFixture {
protected:
    // As the main form sets its animation.
    TAnimate* copyAnimation(int width = 272, int height = 60) {
        auto* animate = form_.make<TAnimate>("Animate1");
        animate->SetBounds(24, 24, width, height);
        animate->SetCommonAVI(aviCopyFiles);
        animate->SetStartFrame(1);
        animate->SetStopFrame(31);
        animate->SetRepetitions(0);
        animate->SetCenter(true);
        animate->SetTransparent(true);
        animate->SetAutoSize(true);
        animate->SetColor(clCream);
        return animate;
    }

    TForm form_{nullptr, "Form"};
};

TEST_F(AnimateTest, playsTheWholeClipAgainAndAgainWhileTheThreadWaitsInALocalLoop) {
    // A size of 100 by 20 that differs from the clip's, so that the size of 272 by 60 checked
    // below can come only from the automatic sizing on start.
    TAnimate* animate = copyAnimation(100, 20);
    form_.Show();
    EXPECT_FALSE(animate->Active());
    EXPECT_EQ(animate->CurrentFrame(), 0);

    animate->SetActive(true);
    EXPECT_TRUE(animate->Active());
    EXPECT_EQ(animate->FrameCount(), 31);
    EXPECT_EQ(animate->StopFrame(), 31);
    EXPECT_EQ(animate->widget()->size(), QSize(272, 60));  // the clip's frame size

    // Every frame change seen, in order, over more than one round.
    std::vector<int> shown{animate->CurrentFrame()};
    QTimer watch;
    // Polls every 2 ms and notes the frame only when it differs from the last one noted. A frame
    // skipped between two polls would show up as a gap in the sequence.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (animate->CurrentFrame() != shown.back()) shown.push_back(animate->CurrentFrame());
    });
    watch.start(2);
    formstest::spin(2400);
    watch.stop();
    // More than 32 entries means at least 33: the full round 1 to 31, then 1 and 2 of the next,
    // which proves that the clip starts over.
    ASSERT_GT(shown.size(), 32u);
    // Entry 0 is frame 1 and entry 30 is frame 31; entry 31 gives 31 % 31 + 1 = 1, the start of
    // the second round.
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], static_cast<int>(i % 31) + 1) << "change " << i;

    animate->SetActive(false);
    // Read after the stop, then compared after 200 ms of running events: a timer still alive would
    // have moved the frame on.
    const int stoppedAt = animate->CurrentFrame();
    formstest::spin(200);
    EXPECT_FALSE(animate->Active());
    EXPECT_EQ(animate->CurrentFrame(), stoppedAt);

    // Started again, it plays from its first frame.
    animate->SetActive(true);
    EXPECT_EQ(animate->CurrentFrame(), 1);
}

TEST_F(AnimateTest, theClipsBackgroundShowsTheControlsCreamWhereTheFrameIsCentred) {
    TAnimate* animate = copyAnimation();
    form_.Show();
    animate->SetActive(true);
    const QImage shown = animate->widget()->grab().toImage();
    // The first and the last pixel of the 272 by 60 control, both background. The colour is the
    // one set as clCream.
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(255, 251, 240));
    EXPECT_EQ(QColor(shown.pixel(271, 59)), QColor(255, 251, 240));

    // Not transparent: the clip's own white background.
    animate->SetActive(false);
    animate->SetTransparent(false);
    animate->SetActive(true);
    EXPECT_EQ(QColor(animate->widget()->grab().toImage().pixel(0, 0)), QColor(Qt::white));
}

TEST_F(AnimateTest, aClipThatCannotBeReadFailsToStart) {
    QTemporaryDir dir;
    const QString noFrames = dir.filePath("plain.png"), junk = dir.filePath("junk.png");
    // Wide enough for two frames of 272 pixels, but without the "Frames" text that the uneven
    // picture below carries, so the number of frames is not given.
    QImage(544, 60, QImage::Format_RGB32).save(noFrames);
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF    AVI LIST");
    file.close();
    // Has a frame count, but 545 pixels do not divide into 2 equal frames: 2 times 272 leaves one
    // over.
    QImage uneven(545, 60, QImage::Format_RGB32);
    uneven.setText("Frames", "2");
    const QString unevenPath = dir.filePath("uneven.png");
    uneven.save(unevenPath);

    for (const QString& path : {dir.filePath("missing.png"), noFrames, junk, unevenPath}) {
        SCOPED_TRACE(path.toStdString());
        TAnimate* animate = copyAnimation();
        animate->SetFileName(path.toStdString());
        try {
            animate->SetActive(true);
            // ADD_FAILURE notes the failure and goes on, so the state checks below run and the
            // remaining files are still tried.
            ADD_FAILURE() << "started";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.message(), "Cannot open AVI");
        }
        // A failed start must leave the control as it was before: stopped, and at frame 0 as
        // before any playing.
        EXPECT_FALSE(animate->Active());
        EXPECT_EQ(animate->CurrentFrame(), 0);
    }
}

}  // namespace
