#include "runtime/Exception.h"

namespace rtl {

std::string withFullStop(const std::string& message) {
    // Unsigned, so a Big5 trail byte (0x40 and up, often 0xA1 and up) counts as sorting after.
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') return message;
    return message + '.';
}

std::string withFinalFullStop(const std::string& message) {
    return !message.empty() && message.back() == '.' ? message : message + '.';
}

}  // namespace rtl
