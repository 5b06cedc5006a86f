#include "forms/Screen.h"

#include <QApplication>

namespace forms {

namespace {
std::function<void()>& beepSound() {
    static std::function<void()> sound;
    return sound;
}
}  // namespace

void SetScreenCursor(TCursor cursor) {
    // Qt stacks override cursors; the screen cursor is one state, so at most one is on the stack.
    static bool hourGlass = false;
    const bool wanted = cursor == crHourGlass;
    if (wanted == hourGlass) return;
    hourGlass = wanted;
    if (wanted)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Beep() {
    if (beepSound())
        beepSound()();
    else
        QApplication::beep();
}

void SetBeepSound(std::function<void()> sound) { beepSound() = std::move(sound); }

}  // namespace forms
