// Work that may wait on the server while the window stays alive. The work runs on a worker
// thread; the window's thread waits in a local event loop that paints and runs timers, so the
// copy animation keeps moving and every tick shows, and that drops the operator's input (keys,
// clicks, the close button) so that nothing done meanwhile is acted on, then or afterwards.
#pragma once

#include <functional>

namespace forms {

// Returns when the work has ended; the work's failure is rethrown here. The work must not use
// widgets: the window's thread owns them. While it runs, nothing else touches what it uses,
// since no handler of the program can run on the window's thread.
void RunBlocking(const std::function<void()>& work);

}  // namespace forms
