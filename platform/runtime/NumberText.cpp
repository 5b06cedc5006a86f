#include "runtime/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace rtl {

namespace {

char separatorOfEnvironment() {
    // A private locale object, so the answer follows the environment and never the process's
    // setlocale() state (which Qt and other libraries change).
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (numeric == static_cast<locale_t>(0)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
    const char separator = radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
    freelocale(numeric);
    return separator;
}

}  // namespace

char decimalSeparator() {
    // Every copied line reads and writes numbers as text, so the locale is looked up again only
    // when the variables that choose it have changed.
    struct Known {
        std::string all, numeric, lang;
        char separator = 0;
    };
    thread_local Known known;
    auto value = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string_view(v ? v : "");
    };
    const std::string_view all = value("LC_ALL"), numeric = value("LC_NUMERIC"), lang = value("LANG");
    if (known.separator == 0 || all != known.all || numeric != known.numeric || lang != known.lang) {
        known.all = all;
        known.numeric = numeric;
        known.lang = lang;
        known.separator = separatorOfEnvironment();
    }
    return known.separator;
}

namespace {

std::string formatFloat(double value, char separator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // "d.dddddddddddddde±x": 15 significant digits, already rounded.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const bool negative = text[0] == '-';
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    double readBack = 0;
    if (std::from_chars(buffer, end, readBack).ec == std::errc::result_out_of_range) {
        // The largest doubles round up past the largest double, and that text would read as no
        // number: one unit less in the last digit is the value rounded towards zero instead.
        for (std::size_t i = digits.size(); i-- > 0;) {
            if (digits[i] != '0') {
                --digits[i];
                break;
            }
            digits[i] = '9';
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    int exponent = 0;
    const std::string_view expText = text.substr(ePos + 1);
    std::from_chars(expText.data() + (expText[0] == '+' ? 1 : 0), expText.data() + expText.size(), exponent);

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) out += separator + digits.substr(1);
        out += 'E';
        out += std::to_string(exponent);
    } else if (exponent < 0) {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        const auto intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out += digits;
            out.append(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits);
            out += separator;
            out += digits.substr(intDigits);
        }
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of decimal digits at the start of text, removed from it.
std::string_view takeDigits(std::string_view& text) {
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n])) ++n;
    const std::string_view digits = text.substr(0, n);
    text.remove_prefix(n);
    return digits;
}

// Which way a number that a double cannot hold lies: true when it is too small (below the
// smallest subnormal), false when too large. Decided by the position of its first significant
// digit, since the exponent alone can mislead ("0.000...1E300", "1000...0E-300").
bool beyondDoubleIsTiny(std::string_view intDigits, std::string_view fracDigits, bool expNegative,
                        std::string_view expDigits) {
    std::int64_t magnitude = 0;  // decimal exponent of the first significant digit
    const std::size_t firstInt = intDigits.find_first_not_of('0');
    const std::size_t firstFrac = fracDigits.find_first_not_of('0');
    if (firstInt != std::string_view::npos)
        magnitude = static_cast<std::int64_t>(intDigits.size() - firstInt) - 1;
    else if (firstFrac != std::string_view::npos)
        magnitude = -static_cast<std::int64_t>(firstFrac) - 1;
    else
        return true;  // zero
    // Held at a bound far beyond the length of any text, so that it cannot overflow.
    constexpr std::int64_t saturated = 1'000'000'000'000'000;
    std::int64_t exponent = 0;
    for (char c : expDigits) exponent = std::min(saturated, exponent * 10 + (c - '0'));
    return magnitude + (expNegative ? -exponent : exponent) < 0;
}

std::optional<double> readNumber(std::string_view text, char separator) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);

    // Rebuilt in the C form that from_chars reads, whatever the regional separator is.
    std::string plain;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        if (text[0] == '-') plain += '-';
        text.remove_prefix(1);
    }
    const std::string_view intDigits = takeDigits(text);
    std::string_view fracDigits;
    const bool hasSeparator = !text.empty() && text[0] == separator;
    if (hasSeparator) {
        text.remove_prefix(1);
        fracDigits = takeDigits(text);
    }
    if (intDigits.empty() && fracDigits.empty() && !hasSeparator) return std::nullopt;
    plain += intDigits.empty() ? "0" : intDigits;
    if (!fracDigits.empty()) (plain += '.') += fracDigits;

    std::string_view sign, expDigits;
    if (!text.empty() && (text[0] == 'E' || text[0] == 'e')) {
        text.remove_prefix(1);
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
            sign = text.substr(0, 1);
            text.remove_prefix(1);
        }
        expDigits = takeDigits(text);
        if (!expDigits.empty()) ((plain += 'e') += sign) += expDigits;
    }
    if (!text.empty()) return std::nullopt;

    double value = 0;
    const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec == std::errc::result_out_of_range && ptr == plain.data() + plain.size()) {
        // Read in extended precision such a number is still a number, and as a double it is 0;
        // one too large for a double stays no number.
        if (beyondDoubleIsTiny(intDigits, fracDigits, sign == "-", expDigits)) return plain[0] == '-' ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != plain.data() + plain.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string floatToText(double value) { return formatFloat(value, decimalSeparator()); }

std::optional<double> textToNumber(std::string_view text) { return readNumber(text, decimalSeparator()); }

std::optional<double> floatThroughText(double value) {
    // A whole number below 10^15 has at most 15 digits: its text is exact and reads back as the
    // value itself. Most quantities and prices are such numbers, and this runs for every copied line.
    if (value == 0) return 0.0;  // "0", whatever the sign
    if (std::fabs(value) < 1e15 && std::trunc(value) == value) return value;
    return readNumber(formatFloat(value, '.'), '.');
}

std::optional<int> textToInt(std::string_view text, bool hex) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // from_chars would take a second sign itself.
    if (text.empty() || text[0] == '-') return std::nullopt;
    // 64 bits hold the magnitude 2147483648, which an int cannot, so -2147483648 can be read and
    // negated before the range check. With hex, "FFFFFFFF" is 4294967295 and is therefore refused,
    // not wrapped to -1.
    std::int64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, hex ? 16 : 10);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace rtl
