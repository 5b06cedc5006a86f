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

    // Converts all of in. Where iconv stops at a sequence it cannot convert, substitute(rest,
    // out) appends what stands for the sequence at the front of rest and returns how many bytes
    // it took (at least 1, so a bad byte cannot stall the loop).
    template <typename Substitute>
    std::string run(std::string_view in, std::string_view replacement, Substitute substitute) {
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
            // EINVAL: an incomplete sequence at the end; anything else is a bad sequence.
            if (error == EINVAL) {
                out += replacement;
                in = {};
            } else {
                in.remove_prefix(std::min(in.size(), substitute(in, out)));
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

// What stands for a character that has no form in the other encoding.
constexpr std::string_view unconvertibleUtf8 = "?";
constexpr std::string_view unconvertibleBig5 = "\xEF\xBF\xBD";  // U+FFFD

bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

bool isContinuation(char c) { return inRange(static_cast<unsigned char>(c), 0x80, 0xBF); }

// The bytes of one malformed or unmappable UTF-8 character: its lead byte and the
// continuation bytes that follow it, no more than the lead byte announces.
std::size_t utf8CharLength(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    const std::size_t announced = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t n = 1;
    while (n < announced && n < s.size() && isContinuation(s[n])) ++n;
    return n;
}

bool isTrail(unsigned char c) { return inRange(c, 0x40, 0x7E) || inRange(c, 0xA1, 0xFE); }

// A lead byte with a byte in the trail ranges is one (unmapped) character; otherwise only the
// first byte is dropped, so an ASCII byte after a stray lead byte survives.
std::size_t big5CharLength(std::string_view s) {
    if (s.size() < 2 || !inRange(static_cast<unsigned char>(s[0]), 0x81, 0xFE)) return 1;
    return isTrail(static_cast<unsigned char>(s[1])) ? 2 : 1;
}

// Names and addresses use Big5's user-defined characters for rare Chinese characters, and every
// text typed into a control makes a trip through Unicode. Code page 950 gives these cells
// Private Use Area code points, so they survive the trip; glibc maps only the C6A1-C8FE part
// (to U+F6B1-U+F848), and these areas fill in the rest the way code page 950 does.
struct UserDefinedArea {
    // Trails 40-7E first, then A1-FE.
    static constexpr char32_t cellsPerLead = (0x7E - 0x40 + 1) + (0xFE - 0xA1 + 1);

    unsigned char firstLead;
    unsigned char lastLead;
    char32_t firstCodePoint;

    constexpr char32_t endCodePoint() const {
        return firstCodePoint + (lastLead - firstLead + 1) * cellsPerLead;
    }
};

constexpr UserDefinedArea userDefinedAreas[] = {
    {0xFA, 0xFE, 0xE000},
    {0x8E, 0xA0, 0xE311},
    {0x81, 0x8D, 0xEEB8},
};
// The areas follow one another and end where glibc's own part begins, so no code point stands
// for two cells.
static_assert(UserDefinedArea::cellsPerLead == 157);
static_assert(userDefinedAreas[0].endCodePoint() == userDefinedAreas[1].firstCodePoint);
static_assert(userDefinedAreas[1].endCodePoint() == userDefinedAreas[2].firstCodePoint);
static_assert(userDefinedAreas[2].endCodePoint() == 0xF6B1);

// The code point of a user-defined cell, or 0 when lead and trail name no such cell.
char32_t userDefinedCodePoint(unsigned char lead, unsigned char trail) {
    if (!isTrail(trail)) return 0;
    const char32_t cell = trail <= 0x7E ? trail - 0x40 : trail - 0x62;
    for (const UserDefinedArea& area : userDefinedAreas) {
        if (!inRange(lead, area.firstLead, area.lastLead)) continue;
        return area.firstCodePoint + (lead - area.firstLead) * UserDefinedArea::cellsPerLead + cell;
    }
    return 0;
}

// Appends the two Big5 bytes of a user-defined code point; false for any other code point.
bool appendUserDefinedBytes(char32_t codePoint, std::string& out) {
    for (const UserDefinedArea& area : userDefinedAreas) {
        if (codePoint < area.firstCodePoint || codePoint >= area.endCodePoint()) continue;
        const char32_t offset = codePoint - area.firstCodePoint;
        const char32_t cell = offset % UserDefinedArea::cellsPerLead;
        out += static_cast<char>(area.firstLead + offset / UserDefinedArea::cellsPerLead);
        out += static_cast<char>(cell <= 0x7E - 0x40 ? cell + 0x40 : cell + 0x62);
        return true;
    }
    return false;
}

// What iconv could not put into Big5. Every user-defined code point lies in U+E000-U+F6B0, so
// only a three-byte UTF-8 sequence can be one.
std::size_t substituteUtf8(std::string_view s, std::string& out) {
    if (s.size() >= 3 && inRange(static_cast<unsigned char>(s[0]), 0xE0, 0xEF) &&
        isContinuation(s[1]) && isContinuation(s[2])) {
        const char32_t codePoint = static_cast<char32_t>(s[0] & 0x0F) << 12 |
                                   static_cast<char32_t>(s[1] & 0x3F) << 6 |
                                   static_cast<char32_t>(s[2] & 0x3F);
        if (appendUserDefinedBytes(codePoint, out)) return 3;
    }
    out += unconvertibleUtf8;
    return utf8CharLength(s);
}

// What iconv could not put into UTF-8.
std::size_t substituteBig5(std::string_view s, std::string& out) {
    const char32_t codePoint = s.size() < 2 ? 0
        : userDefinedCodePoint(static_cast<unsigned char>(s[0]), static_cast<unsigned char>(s[1]));
    if (codePoint == 0) {
        out += unconvertibleBig5;
        return big5CharLength(s);
    }
    out += static_cast<char>(0xE0 | codePoint >> 12);
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
    return 2;
}

// Code page 950 reads ten cells as the character of another cell (A2CC and A2CE as 十 and 卅 of
// A451 and A4CA; F9E9-F9EB and F9F9-F9FD as the box-drawing characters of A2A5-A2A7, A2A4, A27E
// and A2A1-A2A3), so they would come back as that other cell. Each twin is that character
// followed by variation selector 1: it shows the same, and it goes back to its own cell.
struct Twin {
    char lead, trail;
    std::string_view utf8;
};

constexpr Twin twins[] = {
    {'\xA2', '\xCC', "\u5341\uFE00"}, {'\xA2', '\xCE', "\u5345\uFE00"}, {'\xF9', '\xE9', "\u255E\uFE00"},
    {'\xF9', '\xEA', "\u256A\uFE00"}, {'\xF9', '\xEB', "\u2561\uFE00"}, {'\xF9', '\xF9', "\u2550\uFE00"},
    {'\xF9', '\xFA', "\u256D\uFE00"}, {'\xF9', '\xFB', "\u256E\uFE00"}, {'\xF9', '\xFC', "\u2570\uFE00"},
    {'\xF9', '\xFD', "\u256F\uFE00"},
};

// Where the first twin stands in text (npos when none does), and which it is.
using FindTwin = std::size_t (*)(std::string_view text, const Twin*& twin);

std::size_t findTwinCell(std::string_view big5, const Twin*& twin) {
    for (std::size_t i = 0; i + 1 < big5.size(); i += big5CharLength(big5.substr(i))) {
        for (const Twin& t : twins) {
            if (big5[i] == t.lead && big5[i + 1] == t.trail) {
                twin = &t;
                return i;
            }
        }
    }
    return std::string_view::npos;
}

// UTF-8 resynchronises at every lead byte, so a plain search cannot match inside a character.
std::size_t findTwinForm(std::string_view utf8, const Twin*& twin) {
    std::size_t first = std::string_view::npos;
    for (const Twin& t : twins) {
        const std::size_t at = utf8.find(t.utf8);
        if (at < first) {
            first = at;
            twin = &t;
        }
    }
    return first;
}

// Converts the text between the twins; each twin goes over as its other form: emit appends that
// and returns the twin's own length in text.
template <typename Convert, typename Emit>
std::string convertAroundTwins(std::string_view text, FindTwin find, Convert convert, Emit emit) {
    std::string out;
    for (;;) {
        const Twin* twin = nullptr;
        const std::size_t at = find(text, twin);
        out += convert(text.substr(0, at));
        if (at == std::string_view::npos) return out;
        text.remove_prefix(at + emit(*twin, out));
    }
}

}  // namespace

std::string big5FromUtf8(std::string_view utf8) {
    thread_local Converter converter("CP950", "UTF-8");
    if (!converter.ok()) return std::string(utf8);
    const auto convert = [](std::string_view part) { return converter.run(part, unconvertibleUtf8, substituteUtf8); };
    return convertAroundTwins(utf8, findTwinForm, convert, [](const Twin& twin, std::string& out) {
        (out += twin.lead) += twin.trail;
        return twin.utf8.size();
    });
}

std::string utf8FromBig5(std::string_view big5) {
    thread_local Converter converter("UTF-8", "CP950");
    if (!converter.ok()) return std::string(big5);
    const auto convert = [](std::string_view part) { return converter.run(part, unconvertibleBig5, substituteBig5); };
    return convertAroundTwins(big5, findTwinCell, convert, [](const Twin& twin, std::string& out) {
        out += twin.utf8;
        return std::size_t{2};
    });
}

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : inRange(lead, 0xC2, 0xDF) ? 2 : inRange(lead, 0xE0, 0xEF) ? 3
                                 : inRange(lead, 0xF0, 0xF4) ? 4 : 0;
        if (length == 0 || length > text.size() - i) return false;
        for (std::size_t k = 1; k < length; ++k)
            if (!isContinuation(text[i + k])) return false;
        // The second byte's range is narrower after these leads: no overlong forms, no surrogates.
        const auto second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0x80;
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
            (lead == 0xF4 && second > 0x8F))
            return false;
        i += length;
    }
    return true;
}

}  // namespace rtl
