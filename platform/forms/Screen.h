// The mouse pointer over all of the program's windows, and the system's sound.
#pragma once

#include <functional>

namespace forms {

enum TCursor { crDefault, crHourGlass };

// Setting the same cursor again changes nothing, so one crDefault ends any run of crHourGlass.
void SetScreenCursor(TCursor cursor);

// The system's default sound.
void Beep();
// Replaces the sound (tests count beeps with it); an empty function brings the system's back.
void SetBeepSound(std::function<void()> sound);

}  // namespace forms
