#include "runtime/Big5.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Conversion {
    std::string from;
    std::string to;
};

const std::string sale = "\xE9\x8A\xB7\xE8\xB2\xA8\xE9\x85\x8D\xE9\x80\x81";  // 銷貨配送
const std::string saleBig5 = "\xBE\x50\xB3\x66\xB0\x74\xB0\x65";
const std::string replacement = "\xEF\xBF\xBD";

TEST(Big5, ConvertsBothWays) {
    EXPECT_EQ(rtl::big5FromUtf8(sale), saleBig5);
    EXPECT_EQ(rtl::utf8FromBig5(saleBig5), sale);
    EXPECT_EQ(rtl::big5FromUtf8("Bill 12, ok"), "Bill 12, ok");
    // Longer than any one conversion step.
    std::string longUtf8, longBig5;
    for (int i = 0; i < 500; ++i) longUtf8 += sale + "x", longBig5 += saleBig5 + "x";
    EXPECT_EQ(rtl::big5FromUtf8(longUtf8), longBig5);
    EXPECT_EQ(rtl::utf8FromBig5(longBig5), longUtf8);
}

TEST(Big5, UnconvertibleUtf8BecomesQuestionMark) {
    const Conversion cases[] = {
        {"a\xF0\x9F\x98\x80" "b", "a?b"},    // emoji, no Big5 form
        {"a\xFF" "b", "a?b"},                // not UTF-8
        {"a\xE9\x8A" "b", "a?b"},            // cut-off sequence, then ASCII
        {"a\xE9\x8A", "a?"},                 // cut off at the end
        {"\x80\x80" + sale, "??" + saleBig5},
        {"a\xEF\xA1\x89" "b", "a?b"},    // U+F849, private use past the user-defined cells
    };
    for (const Conversion& c : cases) EXPECT_EQ(rtl::big5FromUtf8(c.from), c.to) << c.from;
}

TEST(Big5, BadBig5BecomesReplacementCharacter) {
    const Conversion cases[] = {
        {"a\xFF" "b", "a" + replacement + "b"},
        {"a\xBE", "a" + replacement},                     // lead byte at the end
        {"\xBE\nb", replacement + "\nb"},                 // a lead byte does not swallow a line end
        {"\xA3\xC0" "b", replacement + "b"},              // unmapped pair: one character, not "@"
        {"\xFA\x7F", replacement + "\x7F"},              // user-defined lead, no trail
        {"\xBE\x50\xFF\xBE\x50", sale.substr(0, 3) + replacement + sale.substr(0, 3)},
    };
    for (const Conversion& c : cases) EXPECT_EQ(rtl::utf8FromBig5(c.from), c.to) << c.from;
}

// Code page 950 gives Big5's user-defined cells Private Use Area code points; from is Big5, to
// its UTF-8. The cases sit at the edges of each area and of the gap between the trail ranges.
TEST(Big5, UserDefinedCharactersRoundTrip) {
    const Conversion cases[] = {
        {"\xFA\x40", "\xEE\x80\x80"},  // U+E000
        {"\xFA\x7E", "\xEE\x80\xBE"},  // U+E03E
        {"\xFA\xA1", "\xEE\x80\xBF"},  // U+E03F
        {"\xFE\xFE", "\xEE\x8C\x90"},  // U+E310
        {"\x8E\x40", "\xEE\x8C\x91"},  // U+E311
        {"\xA0\xFE", "\xEE\xBA\xB7"},  // U+EEB7
        {"\x81\x40", "\xEE\xBA\xB8"},  // U+EEB8
        {"\x8D\xFE", "\xEF\x9A\xB0"},  // U+F6B0
        {"\xC6\xA1", "\xEF\x9A\xB1"},  // U+F6B1, mapped by iconv itself
        {saleBig5 + "\xFA\x41\x81\x40" "x", sale + "\xEE\x80\x81\xEE\xBA\xB8" "x"},
        {"Bill 12, ok", "Bill 12, ok"},
    };
    for (const Conversion& c : cases) {
        const std::string utf8 = rtl::utf8FromBig5(c.from);
        EXPECT_EQ(utf8, c.to) << c.from;
        EXPECT_EQ(rtl::big5FromUtf8(utf8), c.from) << c.from;
    }
}

// Every two-byte cell of Big5 that is a character, the user-defined areas included, comes back
// from Unicode as the same two bytes: a name shown in a control and read back is unchanged.
// The only cells that are no character are the reserved A3C0-A3FE, but for the euro sign A3E1.
TEST(Big5, EveryCharacterSurvivesTheTripThroughUnicode) {
    const auto hex = [](const std::string& bytes) {
        std::string out;
        for (unsigned char c : bytes) out += "0123456789ABCDEF"[c >> 4], out += "0123456789ABCDEF"[c & 0xF];
        return out;
    };
    std::vector<std::string> notCharacters;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail > 0x7E && trail < 0xA1) continue;
            const std::string cell{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = rtl::utf8FromBig5(cell);
            if (utf8 == replacement) {
                notCharacters.push_back(hex(cell));
                continue;
            }
            EXPECT_EQ(hex(rtl::big5FromUtf8(utf8)), hex(cell)) << "by U+" << hex(utf8) << " (UTF-8)";
        }
    }
    std::vector<std::string> reserved;
    for (int trail = 0xC0; trail <= 0xFE; ++trail)
        if (trail != 0xE1) reserved.push_back(hex(std::string{'\xA3', static_cast<char>(trail)}));
    EXPECT_EQ(notCharacters, reserved);
}

// Code page 950 reads these cells as the character of another cell; they keep forms of their own.
TEST(Big5, CellsThatShareACharacterStayApart) {
    const Conversion cases[] = {
        {"\xA4\x51", "\u5341"}, {"\xA2\xCC", "\u5341\uFE00"},  // ten, and the Hangzhou numeral ten
        {"\xA4\xCA", "\u5345"}, {"\xA2\xCE", "\u5345\uFE00"},  // thirty, and the numeral thirty
        {"\xA2\xA4", "\u2550"}, {"\xF9\xF9", "\u2550\uFE00"},
        {"\xA2\xA4\xF9\xF9x\xF9\xF9", "\u2550\u2550\uFE00x\u2550\uFE00"},
        {"\xA4\xA2\xCC", "\u4E10\uFFFD"},  // A4A2 is a character; the CC after it is no twin
    };
    for (const Conversion& c : cases) {
        EXPECT_EQ(rtl::utf8FromBig5(c.from), c.to) << c.from;
        if (c.to.find("\uFFFD") == std::string::npos) {
            EXPECT_EQ(rtl::big5FromUtf8(c.to), c.from) << c.from;
        }
    }
    EXPECT_EQ(rtl::big5FromUtf8("\uFE00"), "?") << "a variation selector alone has no Big5 form";
}

TEST(Big5, TellsWellFormedUtf8) {
    const std::pair<std::string, bool> cases[] = {
        {"", true}, {"plain ASCII", true}, {sale, true}, {"\xF0\x9F\x98\x80", true}, {"\xF4\x8F\xBF\xBF", true},
        {saleBig5, false}, {"\xC3", false}, {"\x80", false}, {"\xC0\xAF", false},  // cut off, stray, overlong
        {"\xE0\x9F\xBF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false},
        {"\xC3\xA9", true},  // é, and as Big5 a Chinese character: well-formed does not say UTF-8 was meant
    };
    for (const auto& [text, utf8] : cases) EXPECT_EQ(rtl::isUtf8(text), utf8) << text;
}

TEST(Format, FillsPlaceholders) {
    const Conversion cases[] = {
        {rtl::format("%s=%d", "Rate", 15), "Rate=15"},
        {rtl::format("%d%%", -42), "-42%"},
        {rtl::format("%s", std::string("%d")), "%d"},  // an argument is never a pattern
        {rtl::format("%s and %s", "one"), "one and %s"},
        {rtl::format("no placeholder", "extra", 1), "no placeholder"},
        {rtl::format("%x %", 1), "%x %"},
        {rtl::format("%d", std::int64_t{9223372036854775807}), "9223372036854775807"},
        {rtl::format("%s%s", "", saleBig5), saleBig5},
    };
    for (const Conversion& c : cases) EXPECT_EQ(c.from, c.to);
}

TEST(Format, CutsALongQuotedValueBetweenCharacters) {
    const std::size_t limit = rtl::kMaxQuotedChars;
    const std::string digits(limit, '7');
    const std::string chinese = std::string(limit / 2, 'x') + [&] {
        std::string pairs;
        for (std::size_t i = 0; i < limit; ++i) pairs += saleBig5.substr(0, 2);
        return pairs;
    }();
    const Conversion cases[] = {
        {rtl::format("'%s' is not a valid integer value", digits), "'" + digits + "' is not a valid integer value"},
        {rtl::format("'%s' is not a valid integer value", "x" + digits + std::string(10'000'000, '9')),
         "'x" + digits.substr(1) + "...' is not a valid integer value"},
        // A character is one or two bytes: the cut comes after the last whole character.
        {rtl::format("%s", chinese), chinese.substr(0, limit / 2 + limit) + "..."},
        {rtl::format("%s", std::string(limit, 'a') + "\xA4"), std::string(limit, 'a') + "..."},
        {rtl::format("%s", std::string(limit - 1, 'a') + "\xA4\x40"), std::string(limit - 1, 'a') + "\xA4\x40"},
        {rtl::format("%s", std::string(limit - 1, 'a') + "\xA4\x40" "b"), std::string(limit - 1, 'a') + "\xA4\x40..."},
    };
    for (const Conversion& c : cases) EXPECT_EQ(c.from, c.to);
}

TEST(Exception, WithFullStop) {
    const Conversion cases[] = {
        {"", ""}, {"abc", "abc."}, {"abc.", "abc."}, {"x)", "x)"}, {"x!", "x!"}, {"x9", "x9."},
        {"x/", "x/."}, {"x-", "x-"}, {saleBig5, saleBig5 + "."}, {"\xA4\xA5", "\xA4\xA5."},
    };
    for (const Conversion& c : cases) EXPECT_EQ(rtl::withFullStop(c.from), c.to) << c.from;
}

}  // namespace
