#include "FbClient.h"

#include <sstream>
#include <string_view>

#include "runtime/Big5.h"

namespace dbxfb {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Whether text is well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF) and holds
// more than ASCII.
bool isNonAsciiUtf8(std::string_view text) {
    bool nonAscii = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if (!isContinuation(static_cast<unsigned char>(text[i + k]))) return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
            (lead == 0xF4 && second > 0x8F))
            return false;
        i += length;
    }
    return nonAscii;
}

// One line of the client library's message in the program's text. The library writes UTF-8 (a
// file name as the system spells it, a system message in the user's language), but a line that
// quotes the program's own data (a key value in a constraint message) carries those bytes as
// they were sent, Big5 over a connection without a character set. Big5 text is almost never
// well-formed UTF-8, so a line that is converts, and any other stays as it is.
std::string programText(const std::string& line) {
    return isNonAsciiUtf8(line) ? rtl::big5FromUtf8(line) : line;
}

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
