#include "FbClient.h"

#include <sstream>

#include "runtime/Big5.h"

namespace dbxfb {

std::string programText(const std::string& line) { return rtl::isUtf8(line) ? rtl::big5FromUtf8(line) : line; }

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
