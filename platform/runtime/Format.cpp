/*
 * Fills message patterns in one pass from left to right, copying text and replacing placeholders
 * with the next argument.
 */
#include "runtime/Format.h"

namespace rtl {

namespace {

// The argument's own type decides how it is written, not the letter: a text given for %d is
// inserted as text.
void append(std::string& out, const FormatArg& arg) {
    if (const auto* text = std::get_if<std::string_view>(&arg))
        out += *text;
    else
        out += std::to_string(std::get<std::int64_t>(arg));
}

}  // namespace

std::string formatList(std::string_view pattern, std::initializer_list<FormatArg> args) {
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A "%" at the very end sees '\0' here and is copied as written.
        const char conversion = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '%' && conversion == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && (conversion == 's' || conversion == 'd') && next != args.end()) {
            append(out, *next++);
            ++i;
        } else {
            out += c;  // a placeholder without an argument stays as written
        }
    }
    return out;
}

}  // namespace rtl
