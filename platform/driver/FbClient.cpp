#include "FbClient.h"

#include <sstream>

#include "runtime/Big5.h"

namespace dbxfb {

namespace {

// One line of the client library's message in the program's text. The library writes UTF-8 (a
// file name as the system spells it, a system message in the user's language), but a line that
// quotes the program's own data (a key value in a constraint message) carries those bytes as
// they were sent, Big5 over a connection without a character set. Big5 text is almost never
// well-formed UTF-8, so a line that is converts, and any other stays as it is.
std::string programText(const std::string& line) { return rtl::isUtf8(line) ? rtl::big5FromUtf8(line) : line; }

}  // namespace

Client::~Client() {
    if (provider)
        provider->release();
}

dbxdrv::DriverError Client::error(const Firebird::FbException& e) const {
    char buffer[4096];
    util->formatStatus(buffer, sizeof buffer, e.getStatus());
    // One line per status entry, without the blank or trailing lines the formatter may add.
    std::istringstream lines(buffer);
    std::string line, message;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        if (!message.empty())
            message += '\n';
        message += programText(line);
    }
    return {dbxdrv::NoDriverError, message};
}

}  // namespace dbxfb
