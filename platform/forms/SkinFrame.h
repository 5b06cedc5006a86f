// The skinned frame of a top-level window: a border and a caption bar drawn by the skin in place
// of the system's frame, with the caption buttons, the window menu, moving by the caption,
// snapping to the work area's edges, resizing by the border, maximize, restore and roll-up.
// All of it is the window's own doing, so it works alike with and without a window manager.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include "forms/Graphics.h"
#include "forms/Skin.h"

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace forms {

class CaptionBar;
class FrameBorder;

class SkinFrame : public QObject {
public:
    static constexpr int border = 4;
    static constexpr int captionHeight = 22;

    // Makes the window frameless and puts the frame around its contents: the window's contents
    // margins give its contents the area inside the frame, which keeps its size.
    SkinFrame(QWidget* window, TbsBorderIcons icons, bool resizable);
    ~SkinFrame() override;

    QWidget* window() const { return window_; }
    void setBorderIcons(TbsBorderIcons icons);
    // 0: no snapping.
    void setMagneticSize(int pixels) { magneticSize_ = pixels; }
    void setFullScreenMaximize(bool fullScreen) { fullScreenMaximize_ = fullScreen; }
    void setCaptionFonts(const TFont& active, const TFont& inactive);
    void setMenuFont(const TFont& font, int itemHeight);

    bool maximized() const { return maximized_; }
    bool rolledUp() const { return rolledUp_; }
    void maximize();
    // Unrolls a rolled-up window; else gives a maximized one back its earlier place and size.
    void restore();
    void minimize();
    void rollUp();
    void toggleMaximized();
    void toggleRolledUp();

    // Where a window dragged to topLeft comes to rest.
    QPoint snapped(QPoint topLeft) const;
    bool movable() const { return !maximized_; }
    bool resizable() const { return resizable_ && !maximized_ && !rolledUp_; }
    QSize minimumSize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void updateButtons();
    QToolButton* addButton(const char* name);
    QAction* addMenuItem(const char* text, void (SkinFrame::*action)());

    QWidget* window_;
    FrameBorder* border_;
    CaptionBar* caption_;
    QMenu* menu_;
    QToolButton* menuButton_;
    QToolButton* rollUpButton_;
    QToolButton* minimizeButton_;
    QToolButton* maximizeButton_;
    QToolButton* closeButton_;
    QAction* restoreItem_;
    QAction* minimizeItem_;
    QAction* maximizeItem_;
    QAction* rollUpItem_;
    TbsBorderIcons icons_;
    bool resizable_;
    int magneticSize_ = 0;
    bool fullScreenMaximize_ = false;
    bool maximized_ = false;
    bool rolledUp_ = false;
    QRect normalGeometry_;
    int unrolledHeight_ = 0;
};

}  // namespace forms
