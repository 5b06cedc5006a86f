// The number reading and the float text under either decimal separator. A text read as a number
// is finite, reads the same with spaces around and with a sign put before it, reads as no number
// with anything after it, and, given a huge exponent, reads as 0 when it is negative and as no
// number (unless all its digits are 0) when it is positive. Every finite double writes at most 15
// significant digits that read back to a value that writes the same text again.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Check.h"
#include "runtime/NumberText.h"

namespace {

std::size_t significantDigits(const std::string& text) {
    std::string digits;
    for (char c : text.substr(0, text.find('E')))
        if (c >= '0' && c <= '9') digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? 0 : digits.size() - first;
}

void checkReading(const std::string& text) {
    const auto value = rtl::textToNumber(text);
    if (value) FUZZ_CHECK(std::isfinite(*value));
    FUZZ_CHECK(rtl::textToNumber(" " + text + "  ") == value);
    FUZZ_CHECK(!rtl::textToNumber(text + "x"));
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return;
    const std::string trimmed = text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
    if (value && trimmed.find_first_of("eE") == std::string::npos) {
        FUZZ_CHECK(rtl::textToNumber(trimmed + "E-99999") == 0.0);
        const auto huge = rtl::textToNumber(trimmed + "E99999");
        FUZZ_CHECK(trimmed.find_first_of("123456789") == std::string::npos ? huge == 0.0 : !huge);
    }
    if (trimmed[0] == '+' || trimmed[0] == '-') return;
    const auto negated = rtl::textToNumber("-" + trimmed);
    FUZZ_CHECK(negated.has_value() == value.has_value());
    if (value) FUZZ_CHECK(*negated == -*value);
}

void checkWriting(double d) {
    const std::string text = rtl::floatToText(d);
    FUZZ_CHECK(rtl::floatThroughText(d) == rtl::textToNumber(text));
    if (!std::isfinite(d)) {
        FUZZ_CHECK(!rtl::textToNumber(text));
        return;
    }
    FUZZ_CHECK(significantDigits(text) <= 15);
    const auto back = rtl::textToNumber(text);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(rtl::floatToText(*back) == text);
    FUZZ_CHECK(std::fabs(*back - d) <= std::fabs(d) * 1e-14);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the regional settings, and with them the decimal separator.
    setenv("LC_ALL", data[0] & 1 ? "de_DE.UTF-8" : "C", 1);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    checkReading(text);
    if (text.size() >= sizeof(double)) {
        double d = 0;
        std::memcpy(&d, text.data(), sizeof d);
        checkWriting(d);
    }
    return 0;
}
