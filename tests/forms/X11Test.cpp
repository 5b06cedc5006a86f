// The skinned window on a real X server, driven by real mouse input: where it opens, what the
// system calls it, maximize and restore, dragging with snapping, roll-up, and the titles of the
// completion box and of the error dialog. Run by ctest on a private Xvfb, once without a window
// manager and once under openbox.
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

#include "FormsFixture.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Screen.h"
#include "runtime/Big5.h"

namespace {

using namespace forms;
using formstest::utf8;

// Blocks without running Qt's event loop, so input sent by a tool is handled by the window only
// when the loop is next run, as settledGeometry does. A failure is recorded but does not stop the
// test; the caller gets whatever was printed.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes the tools print titles as UTF-8, which the last line decodes.
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString hex(WId window) { return "0x" + QString::number(window, 16); }

// Where the X server has the window, as xwininfo tells it.
QRect serverGeometry(WId window) {
    const QString info = run("xwininfo", {"-id", hex(window)});
    // Takes the number after the label and a colon, with an optional minus sign: "Width: 591"
    // gives 591. A label that is missing gives 0.
    const auto number = [&](const char* label) {
        return QRegularExpression(QString(label) + R"(:\s*(-?\d+))").match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

// The geometry once the server and any window manager have had their say.
QRect settledGeometry(WId window, QRect expected) {
    // Up to 50 rounds of 40 ms, at least 2 seconds of event handling before giving up. It ends at
    // the first match and otherwise returns the last geometry seen, so a failing comparison shows
    // where the window really was.
    QRect seen;
    for (int i = 0; i < 50; ++i) {
        formstest::spin(40);
        seen = serverGeometry(window);
        if (seen == expected) break;
    }
    return seen;
}

// Trimmed because xprop ends its line with a newline, which would defeat the endsWith checks on
// the closing quote.
QString property(WId window, const char* name) { return run("xprop", {"-id", hex(window), name}).trimmed(); }

void xdotool(const QStringList& steps) { run("xdotool", steps); }

class X11Test : public formstest::FormsFixture {
protected:
    X11Test() {
        form_.SetCaption(rtl::big5FromUtf8("銷售配送轉出作業"));
        form_.SetLeft(217);
        form_.SetTop(151);
        form_.SetClientSize(583, 401);
        formstest::frameAsTheMainForm(form_);
        form_.Show();
        // EXPECT and not ASSERT, which returns from the function and can't be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.topLevel()));
        window_ = form_.topLevel()->winId();
    }

    // Computed for each click, because maximizing moves the buttons to another place on the
    // screen.
    QPoint centreOf(const char* buttonName) const {
        auto* button = form_.topLevel()->findChild<QToolButton*>(buttonName);
        return button->mapToGlobal(button->rect().center());
    }
    void click(const char* buttonName) {
        const QPoint at = centreOf(buttonName);
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }

    TForm form_{nullptr, "Form"};
    WId window_ = 0;
    // The outer rectangle for the client size above: 583 + 8 = 591 wide, 401 + 30 = 431 high.
    const QRect opened_{217, 151, 591, 431};
};

TEST_F(X11Test, theWindowOpensAtItsPlaceUndecoratedAndNamedAfterItsCaption) {
    EXPECT_EQ(settledGeometry(window_, opened_), opened_);
    const QString caption = utf8("\"銷售配送轉出作業\"");
    // xprop prints the value in quotes after the equals sign, so matching both quotes checks the
    // whole title and not just its end.
    EXPECT_TRUE(property(window_, "_NET_WM_NAME").endsWith(caption)) << property(window_, "_NET_WM_NAME").toStdString();
    EXPECT_TRUE(property(window_, "WM_NAME").endsWith(caption)) << property(window_, "WM_NAME").toStdString();
    EXPECT_TRUE(property(window_, "_NET_WM_ICON").contains("Icon (32 x 32)"));
    // Motif hints whose decorations field asks for none: the frame is the window's own.
    const QStringList hints = property(window_, "_MOTIF_WM_HINTS").section('=', 1).split(',', Qt::SkipEmptyParts);
    // The fields are flags, functions and decorations, in that order. Bit 0x2 of the flags says
    // that the decorations field counts; without it, a 0 there would mean nothing.
    ASSERT_GE(hints.size(), 3);
    EXPECT_TRUE(hints[0].trimmed().toUInt(nullptr, 16) & 0x2);
    EXPECT_EQ(hints[2].trimmed().toUInt(nullptr, 16), 0u);
}

TEST_F(X11Test, maximizeCoversTheWholeScreenAndRestoreGivesBackPlaceAndSize) {
    // Waits until the window is in place; a click aimed earlier could miss the button. A mismatch
    // ends the test, since the later steps build on this position.
    ASSERT_EQ(settledGeometry(window_, opened_), opened_);
    const QRect screen = form_.topLevel()->screen()->geometry();
    click("maximizeButton");
    EXPECT_EQ(settledGeometry(window_, screen), screen);
    click("maximizeButton");
    EXPECT_EQ(settledGeometry(window_, opened_), opened_);
}

TEST_F(X11Test, draggingTheCaptionMovesTheWindowAndSnapsItToANearEdge) {
    ASSERT_EQ(settledGeometry(window_, opened_), opened_);
    // 14 pixels below the window's top is inside the caption bar, which spans 4 to 26.
    const QPoint grip(217 + 200, 151 + 14);
    // To 3 pixels from the left edge and 40 from the top: the left edge takes it.
    const QPoint to = grip + QPoint(3 - 217, 40 - 151);
    // The grip goes from (417, 165) to (203, 54), which would put the window at (3, 40). Being 3
    // from the left it snaps to 0, while 40 from the top is too far to snap. The stop on the way
    // gives the window a move before the last, and one command holds the button down throughout.
    xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y()), "mousedown", "1", "mousemove",
             QString::number(grip.x() - 50), QString::number(grip.y() - 30), "mousemove",
             QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
    const QRect snapped(0, 40, 591, 431);
    EXPECT_EQ(settledGeometry(window_, snapped), snapped);
}

TEST_F(X11Test, rollUpLeavesTheCaptionBarAndUnrollingBringsTheWindowBack) {
    ASSERT_EQ(settledGeometry(window_, opened_), opened_);
    click("rollUpButton");
    const QRect rolled(217, 151, 591, 30);
    EXPECT_EQ(settledGeometry(window_, rolled), rolled);
    click("rollUpButton");
    EXPECT_EQ(settledGeometry(window_, opened_), opened_);
}

TEST_F(X11Test, theCompletionBoxAndTheErrorDialogAreNamedAfterTheirCaptions) {
    SetBeepSound([] {});
    auto* message = form_.make<TbsSkinMessage>("Message");
    TbsSkinData* skin = formstest::ostrelSkin(form_);
    // loadAll already ran in the fixture's constructor, before this skin data was made, so it has
    // to be loaded by hand.
    skin->loaded();
    message->SetSkinData(skin);
    message->SetDefaultFont({"Arial", 14});
    message->SetDefaultButtonFont({"Arial", 14});
    std::vector<QString> names;
    // Call it before each step that opens a box, as that step blocks until the box is closed. The
    // callback waits until the box is exposed, so that the X server has the name, reads it and
    // ends the modal loop with done(0).
    const auto readAndClose = [&] {
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            names.push_back(property(box->winId(), "_NET_WM_NAME"));
            box->done(0);
        });
    };
    readAndClose();
    message->MessageDlg(rtl::big5FromUtf8("匯出完成"), mtInformation, {mbOK});
    readAndClose();
    // Invoke has to catch what the handler throws and show it in a modal box; if the exception got
    // through, the test would end here.
    app_.Invoke([](rtl::Component*) { throw std::runtime_error("Disk full"); }, nullptr);
    SetBeepSound({});
    // Stops before the indexing below if either box did not come up.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].endsWith("\"Information\"")) << names[0].toStdString();
    // The error dialog's title matches the last part of the fixture's program path,
    // /opt/ostrel/Ostrel, not the form's caption.
    EXPECT_TRUE(names[1].endsWith("\"Ostrel\"")) << names[1].toStdString();
}

}  // namespace
