/*
 * Replaces the system frame of a window with two child widgets, a border beneath the contents and
 * a caption bar with buttons and a menu. SkinFrame holds the state (maximized, rolled up, which
 * icons to show); the two widgets ask it what is allowed at the moment and then move or resize the
 * window themselves. Every resize of the window comes back through the event filter to layOut(),
 * which places border, caption and buttons anew. Visibility and icons are the business of
 * updateButtons(), which has to run before layOut() whenever the set of buttons changes, since
 * layOut() gives no room to hidden ones.
 */
#include "forms/SkinFrame.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>

#include "forms/SkinObject.h"

namespace forms {

namespace {

// A visible button takes 20 pixels of the caption, its width plus the gap; minimumSize() and
// layOut() both count on it.
constexpr int buttonWidth = 19, buttonHeight = 17, buttonGap = 1, captionPadding = 2;
// Along each edge, the part next to a corner resizes both ways.
constexpr int cornerGrip = 16;

enum class Glyph { Menu, Minimize, Maximize, Restore, RollUp, RollDown, Close };

// Draws on a transparent 12 by 12 pixmap, the icon size addButton() sets. With this pen drawRect()
// covers one pixel more than the width and height given, so a 9 wide outline lines up with a 10
// wide filled bar.
QIcon glyphIcon(Glyph glyph) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor ink(0x22, 0x30, 0x3f);
    p.setPen(ink);
    switch (glyph) {
    case Glyph::Menu:
        p.drawRect(1, 2, 9, 7);
        p.fillRect(1, 2, 10, 3, ink);
        break;
    case Glyph::Minimize: p.fillRect(2, 8, 8, 2, ink); break;
    case Glyph::Maximize:
        p.drawRect(1, 1, 9, 9);
        p.fillRect(1, 1, 10, 2, ink);
        break;
    case Glyph::Restore:
        p.drawRect(4, 1, 6, 5);
        p.fillRect(4, 1, 7, 2, ink);
        // The white fill wipes out the part of the rear window that the front one covers, so it
        // must come after the rear and before the front outline.
        p.fillRect(1, 5, 7, 6, Qt::white);
        p.drawRect(1, 5, 6, 5);
        p.fillRect(1, 5, 7, 2, ink);
        break;
    case Glyph::RollUp:
    case Glyph::RollDown: {
        const bool up = glyph == Glyph::RollUp;
        const QPoint tip(6, up ? 3 : 8), a(2, up ? 8 : 3), b(10, up ? 8 : 3);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(ink);
        p.drawPolygon(QPolygon({tip, a, b}));
        break;
    }
    case Glyph::Close:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.6));
        p.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
        p.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5));
        break;
    }
    return QIcon(pixmap);
}

// A plain QWidget subclass with its own paintEvent() gets no style sheet background unless it asks
// the style for it. The painter here ends on return, so the caller can then open its own on the
// same widget.
void paintSkinBackground(QWidget* widget) {
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

}  // namespace

// The frame's border: it lies under everything else in the window, so only its edges are left
// for the mouse, and they resize the window.
class FrameBorder : public QWidget {
public:
    FrameBorder(SkinFrame* frame, QWidget* window) : QWidget(window), frame_(frame) {
        setSkinObject(this, "frame");
        // Without tracking, moves would arrive only while a button is held, and the cursor could
        // not change as the mouse passes over an edge.
        setMouseTracking(true);
    }

protected:
    // The skin draws the border; what lies inside it has the window's own colour, for windows
    // whose contents do not cover it all (a message box).
    void paintEvent(QPaintEvent*) override {
        paintSkinBackground(this);
        QPainter(this).fillRect(window()->contentsRect(), window()->palette().window());
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Another button, or a window that may not be resized now, leaves edges_ empty, and
        // mouseMoveEvent() then ignores the drag.
        edges_ = event->button() == Qt::LeftButton && frame_->resizable() ? edgesAt(event->position().toPoint()) : Qt::Edges();
        pressed_ = event->globalPosition().toPoint();
        start_ = window()->geometry();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) {
            setCursor(cursorFor(frame_->resizable() ? edgesAt(event->position().toPoint()) : Qt::Edges()));
            return;
        }
        if (edges_ == Qt::Edges()) return;
        // The target is worked out from the geometry at the press, not from the current one, so
        // stopping at the least size does not make the edge drift away from the mouse.
        const QPoint moved = event->globalPosition().toPoint() - pressed_;
        const QSize least = frame_->minimumSize();
        QRect target = start_;
        // The dragged edge stops where the least size is reached, while the opposite edge stays
        // put. QRect's right() is left + width - 1, hence the ones: from left 100 and width 300,
        // right is 399, and with a least width of 150 the left edge goes no further than 250.
        if (edges_ & Qt::LeftEdge) target.setLeft(qMin(start_.left() + moved.x(), start_.right() + 1 - least.width()));
        if (edges_ & Qt::RightEdge) target.setRight(qMax(start_.right() + moved.x(), start_.left() - 1 + least.width()));
        if (edges_ & Qt::TopEdge) target.setTop(qMin(start_.top() + moved.y(), start_.bottom() + 1 - least.height()));
        if (edges_ & Qt::BottomEdge) target.setBottom(qMax(start_.bottom() + moved.y(), start_.top() - 1 + least.height()));
        window()->setGeometry(target);
    }
    void mouseReleaseEvent(QMouseEvent*) override { edges_ = Qt::Edges(); }

private:
    // A point has to lie on the 4 pixel border to count at all; within 16 pixels of a corner it
    // then takes the neighbouring edge too. At (10, 2) it is on the top and near the left, so both
    // edges move; at (100, 2) in a wide window only the top does.
    Qt::Edges edgesAt(QPoint at) const {
        Qt::Edges edges;
        const int b = SkinFrame::border;
        const bool nearLeft = at.x() < cornerGrip, nearRight = at.x() >= width() - cornerGrip;
        const bool nearTop = at.y() < cornerGrip, nearBottom = at.y() >= height() - cornerGrip;
        const bool onLeft = at.x() < b, onRight = at.x() >= width() - b;
        const bool onTop = at.y() < b, onBottom = at.y() >= height() - b;
        if (onLeft || ((onTop || onBottom) && nearLeft)) edges |= Qt::LeftEdge;
        if (onRight || ((onTop || onBottom) && nearRight)) edges |= Qt::RightEdge;
        if (onTop || ((onLeft || onRight) && nearTop)) edges |= Qt::TopEdge;
        if (onBottom || ((onLeft || onRight) && nearBottom)) edges |= Qt::BottomEdge;
        return edges;
    }
    static Qt::CursorShape cursorFor(Qt::Edges edges) {
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge), vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical)
            return (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) ? Qt::SizeFDiagCursor
                                                                                                       : Qt::SizeBDiagCursor;
        if (horizontal) return Qt::SizeHorCursor;
        if (vertical) return Qt::SizeVerCursor;
        return Qt::ArrowCursor;
    }

    SkinFrame* frame_;
    // Empty when no resize is under way; pressed_ and start_ matter only while it is set.
    Qt::Edges edges_;
    QPoint pressed_;
    QRect start_;
};

// The caption bar: the window's title in the caption font of its state, dragging moves the
// window, a double click maximizes and restores it.
class CaptionBar : public QWidget {
public:
    CaptionBar(SkinFrame* frame, QWidget* window) : QWidget(window), frame_(frame) { setSkinObject(this, "caption"); }

    void setFonts(const TFont& active, const TFont& inactive) {
        active_ = active;
        inactive_ = inactive;
        update();
    }
    void setTextArea(int left, int right) {
        textLeft_ = left;
        textRight_ = right;
        update();
    }
    const TFont& currentFont() const { return window()->isActiveWindow() ? active_ : inactive_; }

    // The style sheet can select on the "active" property, but takes up a new value only when the
    // widget is polished again. The repaint also picks the other caption font.
    void activationChanged() {
        setProperty("active", window()->isActiveWindow());
        style()->unpolish(this);
        style()->polish(this);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        paintSkinBackground(this);
        QPainter painter(this);
        const TFont& font = currentFont();
        painter.setFont(qtFont(font));
        painter.setPen(qtColor(font.Color));
        // In a narrow window the buttons can push the right end past the left one; the width is
        // then held at 0.
        const QRect area(textLeft_, 0, qMax(0, textRight_ - textLeft_), height());
        const QString text = painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, area.width());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Whether the window may move is settled at the press, so a drag that begins on a
        // maximized window does nothing.
        dragging_ = event->button() == Qt::LeftButton && frame_->movable();
        pressed_ = event->globalPosition().toPoint();
        start_ = window()->pos();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Measured from where the drag began, so a snapped window comes loose again once the mouse
        // has gone far enough, instead of sticking to the edge.
        if (dragging_ && (event->buttons() & Qt::LeftButton))
            window()->move(frame_->snapped(start_ + event->globalPosition().toPoint() - pressed_));
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
    // QWidget's own handler would treat the second press as an ordinary one and begin a drag; this
    // override does not pass it on.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        dragging_ = false;
        if (event->button() == Qt::LeftButton) frame_->toggleMaximized();
    }

private:
    SkinFrame* frame_;
    TFont active_;
    TFont inactive_;
    int textLeft_ = 0;
    int textRight_ = 0;
    bool dragging_ = false;
    QPoint pressed_;
    QPoint start_;
};

// The window must outlive the frame. The border goes below the children the window already has,
// while the caption, created later, stays above them.
SkinFrame::SkinFrame(QWidget* window, TbsBorderIcons icons, bool resizable)
    : window_(window), icons_(icons), resizable_(resizable) {
    // Changing the flags of a window hides it, so its visibility is noted first and brought back
    // at the end, when the frame is complete.
    const bool wasVisible = window_->isVisible();
    window_->setWindowFlag(Qt::FramelessWindowHint, true);
    border_ = new FrameBorder(this, window_);
    border_->lower();
    caption_ = new CaptionBar(this, window_);
    menu_ = new QMenu(caption_);
    menu_->setObjectName(QStringLiteral("windowMenu"));
    restoreItem_ = addMenuItem("Restore", &SkinFrame::restore);
    minimizeItem_ = addMenuItem("Minimize", &SkinFrame::minimize);
    maximizeItem_ = addMenuItem("Maximize", &SkinFrame::maximize);
    rollUpItem_ = addMenuItem("Roll up", &SkinFrame::rollUp);
    menu_->addSeparator();
    QObject::connect(menu_->addAction(QStringLiteral("Close")), &QAction::triggered, window_, &QWidget::close);
    menuButton_ = addButton("windowMenuButton");
    menuButton_->setIcon(glyphIcon(Glyph::Menu));
    QObject::connect(menuButton_, &QToolButton::clicked, menu_,
                     [this] { menu_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height()))); });
    rollUpButton_ = addButton("rollUpButton");
    QObject::connect(rollUpButton_, &QToolButton::clicked, this, &SkinFrame::toggleRolledUp);
    minimizeButton_ = addButton("minimizeButton");
    minimizeButton_->setIcon(glyphIcon(Glyph::Minimize));
    QObject::connect(minimizeButton_, &QToolButton::clicked, this, &SkinFrame::minimize);
    maximizeButton_ = addButton("maximizeButton");
    QObject::connect(maximizeButton_, &QToolButton::clicked, this, &SkinFrame::toggleMaximized);
    closeButton_ = addButton("closeButton");
    closeButton_->setIcon(glyphIcon(Glyph::Close));
    QObject::connect(closeButton_, &QToolButton::clicked, window_, &QWidget::close);

    // The contents keep their size; the window grows by the frame.
    const QSize contents = window_->contentsRect().size();
    // The old contents size has to be read before the margins change it. Contents of 200 by 100
    // give a window of 208 by 130: 4 on each side, and 22 more for the caption.
    window_->setContentsMargins(border, border + captionHeight, border, border);
    window_->resize(contents + QSize(2 * border, 2 * border + captionHeight));
    window_->installEventFilter(this);
    // The filter has seen no event yet, so the first state is set by hand. New buttons count as
    // hidden until updateButtons() shows them, and layOut() would skip them if it ran first.
    caption_->activationChanged();
    updateButtons();
    layOut();
    if (wasVisible) window_->show();
}

// Border and caption are children of the window, not of this object, so they are deleted here; the
// menu and the buttons go with the caption, their parent.
SkinFrame::~SkinFrame() {
    window_->removeEventFilter(this);
    delete border_;
    delete caption_;
}

QToolButton* SkinFrame::addButton(const char* name) {
    auto* button = new QToolButton(caption_);
    button->setObjectName(QString::fromLatin1(name));
    setSkinObject(button, "captionbutton");
    // A click on a caption button must not take the keyboard focus from the window's contents.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(12, 12));
    return button;
}

// Connecting by member pointer lets plain member functions serve as slots, and the connection ends
// with this object.
QAction* SkinFrame::addMenuItem(const char* text, void (SkinFrame::*action)()) {
    QAction* item = menu_->addAction(QString::fromLatin1(text));
    QObject::connect(item, &QAction::triggered, this, action);
    return item;
}

void SkinFrame::setBorderIcons(TbsBorderIcons icons) {
    icons_ = icons;
    updateButtons();
    layOut();
}

void SkinFrame::setCaptionFonts(const TFont& active, const TFont& inactive) { caption_->setFonts(active, inactive); }

void SkinFrame::setMenuFont(const TFont& font, int itemHeight) {
    menu_->setFont(qtFont(font));
    // The menu's own margins and the item padding together make up the item height.
    const int padding = qMax(0, (itemHeight - QFontMetrics(menu_->font()).height()) / 2);
    menu_->setStyleSheet(QStringLiteral("QMenu::item { padding: %1px 24px %1px 20px; }").arg(padding));
}

// Room for the visible buttons and 24 pixels more. With all five shown that is 8 + 4 + 100 + 24 =
// 136 wide, and the height is that of a rolled-up window, 30.
QSize SkinFrame::minimumSize() const {
    int buttons = 0;
    for (QToolButton* button : {menuButton_, rollUpButton_, minimizeButton_, maximizeButton_, closeButton_})
        if (!button->isHidden()) buttons += buttonWidth + buttonGap;
    return {2 * border + 2 * captionPadding + buttons + 24, 2 * border + captionHeight};
}

void SkinFrame::maximize() {
    // Unrolling comes first so that normalGeometry_ gets the full height rather than that of the
    // bare caption. A window already maximized returns below, which keeps the geometry saved
    // earlier.
    if (rolledUp_) toggleRolledUp();
    if (maximized_) return;
    normalGeometry_ = window_->geometry();
    maximized_ = true;
    QScreen* screen = window_->screen();
    window_->setGeometry(fullScreenMaximize_ ? screen->geometry() : screen->availableGeometry());
    updateButtons();
}

// Undoes one step per call: a window both maximized and rolled up first unrolls to its maximized
// size, and only a second call gives it back normalGeometry_.
void SkinFrame::restore() {
    if (rolledUp_) {
        toggleRolledUp();
        return;
    }
    if (!maximized_) return;
    maximized_ = false;
    window_->setGeometry(normalGeometry_);
    updateButtons();
}

void SkinFrame::minimize() { window_->showMinimized(); }

void SkinFrame::rollUp() {
    if (!rolledUp_) toggleRolledUp();
}

// The icon set also governs the double click on the caption; maximize() itself does not check it.
// A rolled-up window always goes to maximize(), which unrolls it, even when it was maximized
// before.
void SkinFrame::toggleMaximized() {
    if (!icons_.Contains(biMaximize)) return;
    if (maximized_ && !rolledUp_)
        restore();
    else
        maximize();
}

void SkinFrame::toggleRolledUp() {
    rolledUp_ = !rolledUp_;
    // The height must be saved before the resize below overwrites it. The width stays as it is, so
    // unrolling changes only the height.
    if (rolledUp_) unrolledHeight_ = window_->height();
    window_->resize(window_->width(), rolledUp_ ? 2 * border + captionHeight : unrolledHeight_);
    updateButtons();
}

// Each axis snaps by itself, and the left or top edge wins when both are near. With a magnetic
// size of 10, a work area 1920 wide from 0 and a window 400 wide, x = 1513 puts the right edge at
// 1913, 7 short, so the window goes to 1520. A distance of exactly 10 does not snap.
QPoint SkinFrame::snapped(QPoint topLeft) const {
    if (magneticSize_ <= 0) return topLeft;
    const QRect area = window_->screen()->availableGeometry();
    const QSize size = window_->size();
    const auto snap = [this](int at, int extent, int areaStart, int areaExtent) {
        if (std::abs(at - areaStart) < magneticSize_) return areaStart;
        if (std::abs(at + extent - (areaStart + areaExtent)) < magneticSize_) return areaStart + areaExtent - extent;
        return at;
    };
    return {snap(topLeft.x(), size.width(), area.x(), area.width()), snap(topLeft.y(), size.height(), area.y(), area.height())};
}

bool SkinFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Resize: layOut(); break;
        case QEvent::ActivationChange: caption_->activationChanged(); break;
        case QEvent::WindowTitleChange: caption_->update(); break;
        default: break;
        }
    }
    // The frame only listens; the window still has to handle these events itself.
    return false;
}

// Brings buttons and menu items in line with icons_, maximized_ and rolledUp_. It moves nothing,
// so a change of icons_ needs layOut() afterwards, while a change of state alone does not.
void SkinFrame::updateButtons() {
    menuButton_->setVisible(icons_.Contains(biSystemMenu));
    rollUpButton_->setVisible(icons_.Contains(biRollUp));
    rollUpButton_->setIcon(glyphIcon(rolledUp_ ? Glyph::RollDown : Glyph::RollUp));
    minimizeButton_->setVisible(icons_.Contains(biMinimize));
    maximizeButton_->setVisible(icons_.Contains(biMaximize));
    // While rolled up, the button shows the maximize glyph even if the window was maximized,
    // because a click then leads to maximize() and not to restore().
    maximizeButton_->setIcon(glyphIcon(maximized_ && !rolledUp_ ? Glyph::Restore : Glyph::Maximize));

    // Restore undoes both maximizing and rolling up, so either icon is enough to offer it.
    const bool sizes = icons_.Contains(biMaximize) || icons_.Contains(biRollUp);
    restoreItem_->setVisible(sizes);
    restoreItem_->setEnabled(maximized_ || rolledUp_);
    minimizeItem_->setVisible(icons_.Contains(biMinimize));
    maximizeItem_->setVisible(icons_.Contains(biMaximize));
    maximizeItem_->setEnabled(!maximized_ || rolledUp_);
    rollUpItem_->setVisible(icons_.Contains(biRollUp));
    rollUpItem_->setEnabled(!rolledUp_);
}

void SkinFrame::layOut() {
    border_->setGeometry(window_->rect());
    const int width = qMax(0, window_->width() - 2 * border);
    caption_->setGeometry(border, border, width, captionHeight);
    const int top = (captionHeight - buttonHeight) / 2;
    int right = width - captionPadding;
    // Placed from the right end inwards; a hidden button leaves no gap. In a caption 300 wide the
    // first visible button starts at 298 - 19 = 279 and the next at 259. isHidden() is used
    // because isVisible() would be false for all of them until the window itself is shown.
    for (QToolButton* button : {closeButton_, maximizeButton_, minimizeButton_, rollUpButton_}) {
        if (button->isHidden()) continue;
        right -= buttonWidth;
        button->setGeometry(right, top, buttonWidth, buttonHeight);
        right -= buttonGap;
    }
    int left = captionPadding + 4;
    if (!menuButton_->isHidden()) {
        menuButton_->setGeometry(captionPadding, top, buttonWidth, buttonHeight);
        left = captionPadding + buttonWidth + 4;
    }
    // The title gets what is left between the buttons, with 4 pixels of air at each end: it starts
    // at 25 beside the menu button, or at 6 without it.
    caption_->setTextArea(left, right - 4);
}

}  // namespace forms
