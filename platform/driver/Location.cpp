#include "Location.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "FbClient.h"

namespace dbxfb {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The client library takes everything before the first colon for a server (with "/port" after
// it, or a protocol before "://"), but for a drive letter.
bool isLocal(const std::string& location) {
    const std::size_t colon = location.find(':');
    if (colon == std::string::npos) return true;
    return colon == 1 && isAsciiLetter(location[0]) && location.find("://") == std::string::npos;
}

}  // namespace

bool isOnServer(const std::string& location) { return !isLocal(location); }

void checkLocation(const std::string& location) {
    if (!isLocal(location)) return;
    errno = 0;
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(location.c_str(), nullptr), &std::free);
    if (resolved || errno != ELOOP) return;
    // Worded as the client library words a file it cannot open.
    throw dbxdrv::DriverError{dbxdrv::NoDriverError,
                              "I/O error during \"open\" operation for file \"" + programText(location) +
                                  "\"\n-Error while trying to open file\n-Too many levels of symbolic links"};
}

}  // namespace dbxfb
