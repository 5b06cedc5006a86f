// The skinned frame as the operator handles it: caption buttons, the window menu, dragging and
// snapping, resizing by the border, maximize, restore and roll-up.
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

#include "FormsFixture.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/SkinObject.h"

namespace {

using namespace forms;

// Returns the first descendant, in findChildren order, whose skin object name matches exactly, or
// null when none does. The window itself isn't searched.
QWidget* part(QWidget* window, const std::string& skinObjectName) {
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (skinObject(widget) == skinObjectName) return widget;
    return nullptr;
}

// Delivers the event straight to the target, so the real pointer plays no part and a child lying
// over that point can't take it. The position is given in screen coordinates and mapped to the
// target on each call, which matters in a drag: the window moves between events and the same
// screen point then has another local position.
void mouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButtons held) {
    // Qt reports no causing button for a move; the buttons held down travel separately, in held. A
    // release therefore passes NoButton there, since the button is already up.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Goes through the halfway point so that the code under test sees a move before the last one: from
// (160, 90) to (200, 130) it passes (180, 110). Both points are screen coordinates.
void drag(QWidget* grip, QPoint from, QPoint to) {
    mouse(grip, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(grip, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(grip, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(grip, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The base fixture is built first and destroyed last, so the application object exists for the
// whole life of the form.
class SkinFrameTest : public formstest::FormsFixture {
protected:
    SkinFrameTest() {
        form_.SetCaption("Frame");
        form_.SetLeft(100);
        form_.SetTop(80);
        form_.SetClientSize(300, 200);
        skinForm_ = formstest::frameAsTheMainForm(form_);
        form_.Show();
    }

    QWidget* top() const { return form_.topLevel(); }
    QWidget* caption() const { return part(top(), "caption"); }
    QToolButton* button(const char* name) const { return top()->findChild<QToolButton*>(name); }
    // Mapped anew on each call, so it follows the window; a point taken before a move no longer
    // lies at the same place on the caption.
    QPoint captionPoint() const { return caption()->mapToGlobal(QPoint(60, 10)); }
    // The text must match the menu entry exactly. The result is null when no entry has it, and the
    // tests use it unchecked.
    QAction* menuItem(const char* text) const {
        for (QAction* item : top()->findChild<QMenu*>("windowMenu")->actions())
            if (item->text() == text) return item;
        return nullptr;
    }

    TForm form_{nullptr, "Form"};
    TbsBusinessSkinForm* skinForm_;
};

TEST_F(SkinFrameTest, theFrameAndCaptionBarSurroundTheClientAreaWhichKeepsItsSize) {
    EXPECT_TRUE(top()->windowFlags() & Qt::FramelessWindowHint);
    // The frame adds 4 pixels on each side and the caption bar 22 above the client: 4 + 300 + 4 =
    // 308 wide and 4 + 22 + 200 + 4 = 230 high. The client thus starts at (4, 26).
    EXPECT_EQ(top()->geometry(), QRect(100, 80, 308, 230));
    EXPECT_EQ(form_.window()->geometry(), QRect(4, 26, 300, 200));
    EXPECT_EQ(caption()->geometry(), QRect(4, 4, 300, 22));
    EXPECT_EQ(top()->windowTitle(), "Frame");
    // A new client size on a shown form must go to the client area in full, with the frame growing
    // around it.
    form_.SetClientSize(350, 250);
    EXPECT_EQ(form_.window()->size(), QSize(350, 250));

    for (const char* name : {"windowMenuButton", "rollUpButton", "minimizeButton", "maximizeButton", "closeButton"}) {
        SCOPED_TRACE(name);
        QToolButton* shown = button(name);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(shown->toolTip().isEmpty());
    }
    // Left to right: the window menu, then roll-up, minimize, maximize and close at the end.
    EXPECT_LT(button("windowMenuButton")->x(), button("rollUpButton")->x());
    EXPECT_LT(button("rollUpButton")->x(), button("minimizeButton")->x());
    EXPECT_LT(button("minimizeButton")->x(), button("maximizeButton")->x());
    EXPECT_LT(button("maximizeButton")->x(), button("closeButton")->x());

    // Closing only has to hide the form: form_ belongs to the fixture and can still be asked
    // afterwards.
    button("closeButton")->click();
    EXPECT_FALSE(form_.Visible());
}

TEST_F(SkinFrameTest, rollUpLeavesTheCaptionBarAloneAndUnrollingBringsTheWindowBack) {
    const QRect before = top()->geometry();
    button("rollUpButton")->click();
    EXPECT_TRUE(skinForm_->RolledUp());
    // What remains is the caption bar with the border above and below it, 4 + 22 + 4 = 30. Place
    // and width must not change.
    EXPECT_EQ(top()->geometry(), QRect(before.topLeft(), QSize(before.width(), 30)));
    EXPECT_EQ(form_.window()->height(), 0);
    EXPECT_TRUE(caption()->isVisible());

    button("rollUpButton")->click();
    EXPECT_FALSE(skinForm_->RolledUp());
    EXPECT_EQ(top()->geometry(), before);
    // The client height was 0 while rolled up, so the 200 has to come from a size remembered
    // before rolling.
    EXPECT_EQ(form_.window()->size(), QSize(300, 200));
}

TEST_F(SkinFrameTest, maximizingCoversTheWholeScreenAndRestoringGivesBackPlaceAndSize) {
    const QRect before = top()->geometry();
    // The full screen and not the work area, because frameAsTheMainForm sets
    // SetMaximizeOnFullScreen(true). Snapping, in contrast, is measured against availableGeometry.
    const QRect screen = top()->screen()->geometry();
    for (const char* how : {"button", "double click"}) {
        SCOPED_TRACE(how);
        // The same action maximizes and restores, so each pass ends in the normal state from which
        // the next one starts.
        const auto toggle = [&] {
            if (std::string(how) == "button")
                button("maximizeButton")->click();
            else
                mouse(caption(), QEvent::MouseButtonDblClick, captionPoint(), Qt::LeftButton);
        };
        toggle();
        EXPECT_TRUE(skinForm_->Maximized());
        EXPECT_EQ(top()->geometry(), screen);
        // A maximized window stays where it is.
        drag(caption(), captionPoint(), captionPoint() + QPoint(40, 40));
        EXPECT_EQ(top()->geometry(), screen);

        toggle();
        EXPECT_FALSE(skinForm_->Maximized());
        EXPECT_EQ(top()->geometry(), before);
    }
}

TEST_F(SkinFrameTest, draggingTheCaptionSnapsToAWorkAreaEdgeNearerThanFivePixels) {
    const QRect area = top()->screen()->availableGeometry();
    const int width = top()->width(), height = top()->height();
    // QRect::right() is the last pixel inside, hence the + 1: with an area of x 0 to 799 and a
    // width of 308, the window touches the right edge at x = 492.
    const int right = area.right() + 1 - width, bottom = area.bottom() + 1 - height;
    // The magnetic size is 5 and the limit is exclusive: a distance of 4 snaps, 5 stays.
    // Overshooting counts as well, so 3 pixels past the left edge come back to it, and the two
    // axes snap independently, as the corner shows.
    const struct {
        const char* what;
        QPoint dragTo;
        QPoint restsAt;
    } cases[] = {
        {"4 from the left", {area.left() + 4, 150}, {area.left(), 150}},
        {"5 from the left", {area.left() + 5, 150}, {area.left() + 5, 150}},
        {"3 over the left", {area.left() - 3, 150}, {area.left(), 150}},
        {"4 from the top", {150, area.top() + 4}, {150, area.top()}},
        {"5 from the top", {150, area.top() + 5}, {150, area.top() + 5}},
        {"4 from the right", {right - 4, 150}, {right, 150}},
        {"5 from the right", {right - 5, 150}, {right - 5, 150}},
        {"4 from the bottom", {150, bottom - 4}, {150, bottom}},
        {"a corner", {area.left() + 2, bottom + 3}, {area.left(), bottom}},
        {"the middle", {160, 120}, {160, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same place, whatever the last one snapped to. The grip has to
        // be read after this move.
        top()->move(200, 100);
        const QPoint grip = captionPoint();
        // The grip travels by the offset the window should make: from (200, 100) to a target of
        // (4, 150) that is (-196, 50).
        drag(caption(), grip, grip + (c.dragTo - top()->pos()));
        EXPECT_EQ(top()->pos(), c.restsAt);
    }
}

TEST_F(SkinFrameTest, theBorderResizesByItsEdgesAndCornersDownToWhatTheFrameNeeds) {
    QWidget* border = part(top(), "frame");
    ASSERT_NE(border, nullptr);
    const QRect before = top()->geometry();
    // Two pixels inside the outer corner, which is within the 4 pixel border on both axes.
    const QPoint corner = top()->mapToGlobal(QPoint(before.width() - 2, before.height() - 2));
    drag(border, corner, corner + QPoint(40, 30));
    EXPECT_EQ(top()->geometry(), QRect(before.topLeft(), before.size() + QSize(40, 30)));
    EXPECT_EQ(form_.window()->size(), QSize(340, 230));

    const QRect grown = top()->geometry();
    const QPoint leftEdge = top()->mapToGlobal(QPoint(1, 100));
    // Pulls the left edge far beyond the minimum width. The right edge must hold still when the
    // width stops shrinking, or the window would be pushed along.
    drag(border, leftEdge, leftEdge + QPoint(1000, 0));
    EXPECT_EQ(top()->geometry().right(), grown.right());
    EXPECT_LT(top()->width(), 200);
    EXPECT_GT(top()->width(), 100);  // the caption buttons still fit

    // The middle of the top edge, computed from the width just reduced, keeps clear of the
    // corners, which would resize both axes.
    const QPoint topEdge = top()->mapToGlobal(QPoint(top()->width() / 2, 1));
    drag(border, topEdge, topEdge + QPoint(0, 1000));
    // The client can shrink to nothing, so the least height equals the rolled-up one.
    EXPECT_EQ(top()->height(), 30);
    EXPECT_EQ(top()->geometry().bottom(), grown.bottom());
}

TEST_F(SkinFrameTest, theWindowMenuOffersWhatTheWindowsStateAllows) {
    const struct {
        const char* state;
        // Runs when the loop reaches the case, not when the table is built, so the menu is looked
        // up in its current state.
        std::function<void()> enter;
        bool restore, maximize, rollUp;
    } cases[] = {
        {"normal", [] {}, false, true, true},
        {"maximized", [this] { menuItem("Maximize")->trigger(); }, true, false, true},
        {"rolled up", [this] { menuItem("Roll up")->trigger(); }, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        c.enter();
        // The menu is never opened here, so its entries must follow the window's state by
        // themselves rather than be updated on showing.
        EXPECT_EQ(menuItem("Restore")->isEnabled(), c.restore);
        EXPECT_TRUE(menuItem("Minimize")->isEnabled());
        EXPECT_EQ(menuItem("Maximize")->isEnabled(), c.maximize);
        EXPECT_EQ(menuItem("Roll up")->isEnabled(), c.rollUp);
        EXPECT_TRUE(menuItem("Close")->isEnabled());
        // In the normal case Restore is disabled and the geometry just has to stay; the other two
        // return to normal for the next case.
        menuItem("Restore")->trigger();
        EXPECT_FALSE(skinForm_->Maximized());
        EXPECT_FALSE(skinForm_->RolledUp());
        EXPECT_EQ(top()->geometry(), QRect(100, 80, 308, 230));
    }
    menuItem("Minimize")->trigger();
    EXPECT_TRUE(top()->isMinimized());
    // Brings the window back first, so that the hidden form below is the result of Close and not
    // of minimizing.
    top()->showNormal();
    menuItem("Close")->trigger();
    EXPECT_FALSE(form_.Visible());
}

}  // namespace
