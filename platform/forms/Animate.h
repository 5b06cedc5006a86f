// The animation control: a clip of frames played by a timer of the window's thread, so it keeps
// moving while that thread waits in a local event loop.
#pragma once

#include <string>

#include "forms/Control.h"

namespace forms {

class AnimateView;

enum TCommonAVI { aviNone, aviCopyFiles };

class TAnimate : public TControl {
public:
    TAnimate(rtl::Component* owner, std::string name, TControl* parent = nullptr);

    bool Active() const;
    // true: opens the clip if it is not open yet (failing with "Cannot open AVI" when it cannot
    // be read) and plays it from StartFrame to StopFrame, Repetitions times or, with 0, without
    // end; false: stops, leaving the frame on screen.
    void SetActive(bool active);
    // The frame on screen, counted from 1 like StartFrame and StopFrame; 0 before the clip opens.
    int CurrentFrame() const;
    int FrameCount() const;

    // The platform's stock clip; naming a FileName sets it to aviNone.
    void SetCommonAVI(TCommonAVI clip);
    // A clip file in place of the stock clip: a strip of frames laid side by side in one image.
    void SetFileName(const std::string& big5Path);
    int StartFrame() const;
    void SetStartFrame(int frame);
    // Opening the clip sets it to the clip's last frame.
    int StopFrame() const;
    void SetStopFrame(int frame);
    void SetRepetitions(int repetitions);
    // The frame in the middle of the control rather than at its top-left corner.
    void SetCenter(bool center);
    // The clip's background (the colour of its first pixel) shows the control's colour instead.
    void SetTransparent(bool transparent);
    // Opening the clip gives the control the clip's frame size.
    void SetAutoSize(bool autoSize);
    void SetColor(TColor color);

private:
    AnimateView* view() const;
};

}  // namespace forms
