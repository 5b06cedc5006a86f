/*
 * Checks the conversions between numbers and text in both directions, with a dot and with a comma
 * as the decimal separator. The separator follows the environment, so two fixtures set LC_ALL
 * before the test body runs, and the helpers below work under either of them. Text that is not a
 * number as a whole must give nullopt, never a partly read value. Expected doubles are compared
 * exactly, without a tolerance.
 */
#include "runtime/NumberText.h"

#include "ScopedEnv.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

using rtl::floatToText;
using rtl::textToInt;
using rtl::textToNumber;

// This locale has to be installed: an unknown one gives a dot, and the comma tests would then have
// nothing to test.
constexpr const char* commaLocale = "de_DE.UTF-8";

// LC_ALL outranks LC_NUMERIC and LANG, so this one variable settles the separator whatever else
// the environment holds.
class DotSeparator : public testing::Test {
    ScopedEnv lcAll_{"LC_ALL", "C"};
};

class CommaSeparator : public testing::Test {
protected:
    // The member lcAll_ is already built when SetUp runs. A fatal failure here keeps the test body
    // from running, so a missing locale gives one clear message and not a row of wrong numbers.
    void SetUp() override {
        ASSERT_EQ(rtl::decimalSeparator(), ',')
            << "the locale " << commaLocale << " is missing: generate it with locale-gen (tools/setup.sh does)";
    }

private:
    ScopedEnv lcAll_{"LC_ALL", commaLocale};
};

struct TextCase {
    double value;
    const char* text;
};

struct ReadCase {
    const char* text;
    std::optional<double> value;
};

void expectReads(const ReadCase& c) {
    // -0.0 equals 0.0 in this comparison, so the tests that care about the sign of a zero ask
    // signbit as well.
    EXPECT_EQ(textToNumber(c.text), c.value) << '"' << c.text << '"';
}

// What 15 significant digits make of d: the value floatToText promises to give back.
double roundedTo15Digits(double d) {
    char buffer[32];
    // Scientific form has one digit before the point, so a precision of 14 makes 15 significant
    // digits. Both calls ignore the locale, which makes the result a yardstick independent of the
    // separator. Doubles next to the largest do not belong here: rounded up they are out of range,
    // and from_chars then leaves rounded at 0.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific, 14).ptr;
    double rounded = 0;
    std::from_chars(buffer, end, rounded);
    return rounded;
}

void expectRoundTrips() {
    // Among these are the edges of the plain notation: 0.00001 is still written plainly, 1e15
    // takes an exponent, and 999999999999999.9 gets there by rounding.
    const double values[] = {1234.5, 0.1 + 0.2, 1e-7, 1.5e20, -123.456, 0.12345678901234567,
                             98765.432109876543, -1.2345678901234567e-200, 1e300, 5e-324,
                             100, -7, -0.0, 1e15, 999999999999999.0, 999999999999999.9, 0.00001,
                             123456789012345, 1.0 / 3};
    for (double d : values) {
        const std::string text = floatToText(d);
        const std::optional<double> read = textToNumber(text);
        // Fatal, because the next line dereferences the result.
        ASSERT_TRUE(read) << d << " wrote \"" << text << '"';
        EXPECT_EQ(*read, roundedTo15Digits(d)) << d << " wrote \"" << text << '"';
        EXPECT_EQ(rtl::floatThroughText(d), read) << d;  // the same, without the locale
    }
    // Infinities and NaN have texts, "INF" and "NAN", but those read as no number, so the direct
    // way must give none either.
    for (double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(rtl::floatThroughText(d), std::nullopt) << d;
}

TEST(DecimalSeparator, FollowsTheEnvironmentNotSetlocale) {
    // With no value for LC_ALL and LC_NUMERIC, LANG gets its turn.
    ScopedEnv lcAll("LC_ALL", nullptr);
    ScopedEnv lcNumeric("LC_NUMERIC", nullptr);
    ScopedEnv lang("LANG", commaLocale);
    EXPECT_EQ(rtl::decimalSeparator(), ',') << "LANG=" << commaLocale << " (is the locale missing?)";
    {
        ScopedEnv numeric("LC_NUMERIC", "C");
        EXPECT_EQ(rtl::decimalSeparator(), '.') << "LC_NUMERIC wins over LANG";
    }
    {
        // LANG still names the comma locale here: an unknown LC_ALL gives the dot and does not
        // fall through to LANG.
        ScopedEnv unknown("LC_ALL", "xx_XX.nonexistent");
        EXPECT_EQ(rtl::decimalSeparator(), '.');
    }
    ScopedEnv c("LC_ALL", "C");
    // The process locale now says comma and the environment says dot. If setlocale failed the two
    // would agree, and the check would prove nothing.
    ASSERT_NE(std::setlocale(LC_NUMERIC, commaLocale), nullptr) << "the locale " << commaLocale << " is missing";
    const char separator = rtl::decimalSeparator();
    // Put back before the check, since the process locale outlives this test and std::stod further
    // down reads by it.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(separator, '.') << "the process locale must not matter";
}

TEST_F(DotSeparator, FloatToText) {
    const double inf = std::numeric_limits<double>::infinity();
    // The notation is chosen after rounding: 999999999999999.9 has 16 digits, rounds to
    // 1000000000000000 and so is written "1E15". 0.1 + 0.2 loses its stray 17th digit and gives
    // "0.3", and a negative zero loses its sign.
    const TextCase cases[] = {
        {1234.5, "1234.5"}, {0.1 + 0.2, "0.3"}, {100, "100"}, {-1234.5, "-1234.5"},
        {0.00001, "0.00001"}, {0.000001, "1E-6"}, {-0.0, "0"}, {0, "0"},
        {1e15, "1E15"}, {123456789012345, "123456789012345"}, {999999999999999.9, "1E15"},
        {1.5e20, "1.5E20"}, {1e-7, "1E-7"}, {-2.5e-10, "-2.5E-10"}, {1e300, "1E300"},
        {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"}, {0.5, "0.5"},
        {123456.78901234567, "123456.789012346"}, {0.000123, "0.000123"},
        {std::nan(""), "NAN"}, {inf, "INF"}, {-inf, "-INF"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(floatToText(c.value), c.text) << c.value;
}

TEST_F(CommaSeparator, FloatToText) {
    const TextCase cases[] = {
        {1234.5, "1234,5"}, {100, "100"}, {0.00001, "0,00001"}, {1.5e20, "1,5E20"}, {-2.5e-10, "-2,5E-10"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(floatToText(c.value), c.text) << c.value;
}

TEST_F(DotSeparator, TextToNumber) {
    // A lone separator counts as 0 and an exponent may lack its digits ("2.5e" is 2.5), but a sign
    // or an exponent with nothing before it is no number. Spaces around the number are skipped,
    // tabs are not.
    const ReadCase cases[] = {
        {"12.5", 12.5}, {"-12.5", -12.5}, {"+12.5", 12.5}, {".5", 0.5}, {"5.", 5}, {".", 0}, {"-.", 0},
        {"2.5E1", 25}, {"2.5e-1", 0.25}, {"2.5E+2", 250}, {"2.5e", 2.5}, {"1E+", 1}, {".E3", 0},
        {"  7  ", 7}, {"-0", -0.0}, {"007", 7}, {"1E400", std::nullopt}, {"-1E400", std::nullopt},
        {"1,5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt},
        {"+", std::nullopt}, {"-", std::nullopt}, {"E5", std::nullopt}, {"\t7", std::nullopt},
        {"7\t", std::nullopt}, {"1.2.3", std::nullopt}, {"1 000", std::nullopt}, {"--1", std::nullopt},
        {"1E5.5", std::nullopt}, {"1EE5", std::nullopt}, {"0x10", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1e5x", std::nullopt},
    };
    for (const ReadCase& c : cases) expectReads(c);
    EXPECT_TRUE(std::signbit(*textToNumber("-0")));
}

// A share or a column text such as "1e-999" is a number, only too small for a double: it must
// read as 0, not fall back to the column's default. Too large stays no number.
TEST_F(DotSeparator, NumbersBeyondADoubleUnderflowToZeroAndOverflowToNoNumber) {
    const std::string zeros(400, '0');
    // Neither the digits nor the exponent may decide alone: 400 zeros after the point and then
    // "1E300" make 10^-401 * 10^300 = 1e-101. The smallest double is about 4.94e-324, so 2e-324,
    // less than half of it, reads as 0, while 3e-324 rounds up to it.
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"1e-999", 0.0}, {"-1e-999", -0.0}, {"2e-324", 0.0}, {"1E-5000", 0.0}, {" 7e-99999999999999999999 ", 0.0},
        {"3e-324", 4.9406564584124654e-324}, {"1e-310", 1e-310},
        {"0." + zeros + "1", 0.0}, {"0." + zeros + "1E300", 1e-101},
        {"1" + zeros + "E-800", 0.0}, {"1" + zeros + "E-300", 1e100},
        {"1e999", std::nullopt}, {"-1e999", std::nullopt}, {"1.8e308", std::nullopt},
        {"1e99999999999999999999", std::nullopt}, {"1" + zeros, std::nullopt},
        {"0." + zeros + "1E800", std::nullopt}, {"0e999999", 0.0},
    };
    // ReadCase only borrows the characters; the strings in cases own them for the length of the
    // call.
    for (const auto& [text, value] : cases) expectReads({text.c_str(), value});
    EXPECT_TRUE(std::signbit(*textToNumber("-1e-999")));
    EXPECT_FALSE(std::signbit(*textToNumber("1e-999")));
}

// Rounded to 15 digits the largest doubles would lie past the largest double; their text is
// rounded towards zero instead, so that it still reads back.
TEST_F(DotSeparator, TheLargestDoublesWriteATextThatReadsBack) {
    const double largest = std::numeric_limits<double>::max();
    // The largest double is about 1.7976931348623157e308. Rounding to 15 digits would end in 232,
    // past the range, so the text ends in 231; a value that needs no rounding, such as
    // 1.7976931348623e308, stays as it is.
    const TextCase cases[] = {
        {largest, "1.79769313486231E308"}, {-largest, "-1.79769313486231E308"},
        {1.797693134862315e308, "1.79769313486231E308"}, {1.79769313486231e308, "1.79769313486231E308"},
        {1.7976931348623e308, "1.7976931348623E308"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(floatToText(c.value), c.text) << c.value;
        EXPECT_EQ(textToNumber(c.text), std::stod(c.text)) << c.text;
    }
}

TEST_F(CommaSeparator, TextToNumber) {
    // Under a comma the dot is neither a second separator nor a thousands mark, so "12.5" is no
    // number.
    const ReadCase cases[] = {
        {"1,5", 1.5}, {",5", 0.5}, {"-1,5E2", -150}, {",", 0}, {"12.5", std::nullopt}, {"1,5,0", std::nullopt},
    };
    for (const ReadCase& c : cases) expectReads(c);
}

TEST_F(DotSeparator, FloatTextReadsBack) { expectRoundTrips(); }
TEST_F(CommaSeparator, FloatTextReadsBack) { expectRoundTrips(); }

TEST(TextToInt, DecimalAndHex) {
    struct IntCase {
        const char* text;
        bool hex;
        std::optional<int> value;
    };
    // Unlike textToNumber, this reading also skips tabs and line ends around the number. Hex takes
    // a sign but no "0x" prefix, and "0404" is 4 * 256 + 4 = 1028. "80000000" does not fit an int
    // and gives nullopt; it does not wrap to a negative value.
    const IntCase cases[] = {
        {"42", false, 42}, {" \t-17\r\n", false, -17}, {"+5", false, 5}, {"007", false, 7},
        {"2147483647", false, 2147483647}, {"-2147483648", false, -2147483647 - 1},
        {"2147483648", false, std::nullopt}, {"99999999999999999999", false, std::nullopt},
        {"", false, std::nullopt}, {" ", false, std::nullopt}, {"-", false, std::nullopt},
        {"+-1", false, std::nullopt}, {"--1", false, std::nullopt}, {"12a", false, std::nullopt},
        {"1 2", false, std::nullopt}, {"1.0", false, std::nullopt}, {"ff", false, std::nullopt},
        {"0000", true, 0}, {"0404", true, 1028}, {"ff", true, 255}, {"FF", true, 255},
        {" 7FFFFFFF ", true, 2147483647}, {"-10", true, -16}, {"80000000", true, std::nullopt},
        {"0x10", true, std::nullopt}, {"g", true, std::nullopt},
    };
    for (const IntCase& c : cases) EXPECT_EQ(textToInt(c.text, c.hex), c.value) << '"' << c.text << "\" hex=" << c.hex;
}

}  // namespace
