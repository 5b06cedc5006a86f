// The mouse pointer over all of the program's windows.
#pragma once

namespace forms {

enum TCursor { crDefault, crHourGlass };

// Setting the same cursor again changes nothing, so one crDefault ends any run of crHourGlass.
void SetScreenCursor(TCursor cursor);

}  // namespace forms
