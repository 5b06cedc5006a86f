#include "runtime/Big5.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"

#include <gtest/gtest.h>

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
