// SIGINT and SIGTERM end the program at any moment, also while the client library attaches.
#pragma once

namespace dbxfb {

// The client library takes over SIGINT and SIGTERM on the first attachment of the process (to
// shut itself down on them, after which the program runs on: the signal is lost), and it does so
// inside the attach, which can wait long for a server. While a ProgramSignals lives, both signals
// do what the program set for them, and the library's handler, installed meanwhile, passes them on
// to that; when the last one ends, the program's own dispositions are back in place. It holds
// for attachments made on any thread, and for several at once.
class ProgramSignals {
public:
    ProgramSignals();
    ~ProgramSignals();
    ProgramSignals(const ProgramSignals&) = delete;
    ProgramSignals& operator=(const ProgramSignals&) = delete;
};

}  // namespace dbxfb
