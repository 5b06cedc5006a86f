// The system's text is Big5 bytes; Unicode appears only where a person reads or types a text.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// UTF-8 to Big5 (code page 950). A character with no Big5 form becomes "?".
std::string big5FromUtf8(std::string_view utf8);
// Big5 to UTF-8. A byte sequence that is not Big5 becomes U+FFFD, never an error.
std::string utf8FromBig5(std::string_view big5);

// Whether text is well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool isUtf8(std::string_view text);

}  // namespace rtl
