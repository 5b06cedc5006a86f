// Server work run while the window waits: the work on a worker thread, the window's thread
// painting and running timers meanwhile, and the operator's input of that time dropped.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <thread>

#include "FormsFixture.h"
#include "forms/Busy.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "runtime/Exception.h"

namespace {

using namespace forms;
using namespace std::chrono_literals;

class BusyTest : public formstest::FormsFixture {};

TEST_F(BusyTest, theWorkRunsOnAWorkerWhileTheWindowsTimersKeepFiring) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    std::thread::id worker;
    forms::RunBlocking([&] {
        worker = std::this_thread::get_id();
        std::this_thread::sleep_for(300ms);
    });
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_GE(ticks, 10);
}

TEST_F(BusyTest, theWorksFailureReachesTheCaller) {
    try {
        forms::RunBlocking([] { throw rtl::Exception("deadlock"); });
        ADD_FAILURE() << "no failure";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), "deadlock");
    }
    forms::RunBlocking([] {});  // and the next one runs as usual
}

TEST_F(BusyTest, inputGivenMeanwhileIsDroppedAndNotReplayedAfterwards) {
    TForm form(nullptr, "Form");
    form.SetClientSize(300, 100);
    auto* button = form.make<TbsSkinButton>("Go");
    button->SetBounds(10, 10, 80, 25);
    auto* edit = form.make<TbsSkinEdit>("Bill");
    edit->SetBounds(100, 10, 120, 20);
    int clicks = 0;
    button->OnClick = [&](rtl::Component*) { ++clicks; };
    form.Show();
    QWindow* window = form.window()->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint onButton = button->widget()->mapTo(form.window()->window(), QPoint(40, 12));

    // Everything an operator can do, given through the window system as a real one would be.
    auto operate = [&] {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onButton);
        edit->widget()->setFocus();
        QTest::keyClick(window, Qt::Key_X);
        return window->close();
    };
    std::atomic<bool> operated = false;
    bool closed = true;
    QTimer::singleShot(0, [&] {
        closed = operate();
        operated = true;
    });
    forms::RunBlocking([&] {
        while (!operated) std::this_thread::sleep_for(1ms);
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form.Visible());

    // The same input once the work is over is the operator's again.
    EXPECT_TRUE(operate());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->Text(), "x");
    EXPECT_FALSE(form.Visible());
}

}  // namespace
