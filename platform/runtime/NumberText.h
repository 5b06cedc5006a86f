// Numbers written as text and read back, with the decimal separator of the user's regional
// settings: the LC_NUMERIC locale of the environment (LC_ALL, LC_NUMERIC, LANG), followed at
// every call, "." when none is set. Never depends on the process's setlocale() state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rtl {

char decimalSeparator();

// At most 15 significant digits, no digit grouping, the regional separator; an exponent form
// ("1.5E20", "1E-7") for very large or very small magnitudes. Reads back through textToNumber.
std::string floatToText(double value);

// The number reading: leading and trailing spaces (only spaces) skipped, optional sign, ASCII
// digits with at most one regional separator (a lone separator reads 0), optional exponent
// ("E"/"e", optional sign, digits; no digits counts 0). Anything else: no number.
// A number too small for a double reads as 0 (with its sign); one too large is no number.
std::optional<double> textToNumber(std::string_view text);

// What a double's text reads back as, textToNumber(floatToText(value)): the value at 15
// significant digits, none for an infinity or NaN. The separator cancels out, so no locale is
// looked up: a copied line reads several numbers this way.
std::optional<double> floatThroughText(double value);

// A whole number as the settings read them: optional blanks around, optional sign, decimal
// digits, within 32 bits. With hex, the digits are hexadecimal.
std::optional<int> textToInt(std::string_view text, bool hex = false);

}  // namespace rtl
