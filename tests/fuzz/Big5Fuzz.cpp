// The Big5 conversions on any bytes, both ways. Big5 to UTF-8 always gives well-formed UTF-8, and
// Big5 made only of characters comes back byte for byte; UTF-8 to Big5 always gives well-formed
// Big5 made only of characters.
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.h"
#include "runtime/Big5.h"

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// Bytes up to 0x80 stand alone (code page 950 has 0x80 for U+0080); a lead byte 81-FE takes
// one trail byte 40-7E or A1-FE.
bool isBig5(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c <= 0x80) continue;
        if (!inRange(c, 0x81, 0xFE) || i + 1 == s.size()) return false;
        const auto trail = static_cast<unsigned char>(s[++i]);
        if (!inRange(trail, 0x40, 0x7E) && !inRange(trail, 0xA1, 0xFE)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = rtl::utf8FromBig5(input);
    FUZZ_CHECK(rtl::isUtf8(utf8));
    if (isBig5(input) && utf8.find(replacement) == std::string::npos) FUZZ_CHECK(rtl::big5FromUtf8(utf8) == input);

    const std::string big5 = rtl::big5FromUtf8(input);
    FUZZ_CHECK(isBig5(big5));
    FUZZ_CHECK(rtl::utf8FromBig5(big5).find(replacement) == std::string::npos);
    return 0;
}
