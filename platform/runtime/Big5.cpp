#include "runtime/Big5.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace rtl {

namespace {

// One open converter per thread and direction: iconv_open is costly, a converter is not
// shareable between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in; skipBad(rest) returns how many bytes of an unconvertible sequence to
    // drop (at least 1, so a bad byte cannot stall the loop), replaced by `replacement`.
    template <typename SkipBad>
    std::string run(std::string_view in, std::string_view replacement, SkipBad skipBad) {
        std::string out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[256];
        while (!in.empty()) {
            char* src = const_cast<char*>(in.data());
            std::size_t srcLeft = in.size();
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int error = errno;
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            in.remove_prefix(in.size() - srcLeft);
            if (rc != static_cast<std::size_t>(-1) || error == E2BIG) continue;
            out += replacement;
            // EINVAL: an incomplete sequence at the end; anything else is a bad sequence.
            in.remove_prefix(error == EINVAL ? in.size() : std::min(in.size(), skipBad(in)));
        }
        return out;
    }

private:
    iconv_t cd_;
};

bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// The bytes of one malformed or unmappable UTF-8 character: its lead byte and the
// continuation bytes that follow it, no more than the lead byte announces.
std::size_t utf8CharLength(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    const std::size_t announced = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t n = 1;
    while (n < announced && n < s.size() && inRange(static_cast<unsigned char>(s[n]), 0x80, 0xBF)) ++n;
    return n;
}

// A lead byte with a byte in the trail ranges is one (unmapped) character; otherwise only the
// first byte is dropped, so an ASCII byte after a stray lead byte survives.
std::size_t big5CharLength(std::string_view s) {
    if (s.size() < 2 || !inRange(static_cast<unsigned char>(s[0]), 0x81, 0xFE)) return 1;
    const auto trail = static_cast<unsigned char>(s[1]);
    return inRange(trail, 0x40, 0x7E) || inRange(trail, 0xA1, 0xFE) ? 2 : 1;
}

}  // namespace

std::string big5FromUtf8(std::string_view utf8) {
    thread_local Converter converter("CP950", "UTF-8");
    if (!converter.ok()) return std::string(utf8);
    return converter.run(utf8, "?", utf8CharLength);
}

std::string utf8FromBig5(std::string_view big5) {
    thread_local Converter converter("UTF-8", "CP950");
    if (!converter.ok()) return std::string(big5);
    return converter.run(big5, "\xEF\xBF\xBD", big5CharLength);
}

}  // namespace rtl
