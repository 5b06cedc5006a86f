/*
 * Fills a pattern in one pass: formatList copies plain bytes and gives the next argument to append
 * at each %s or %d, and append shortens long texts through quotedPart.
 */
#include "runtime/Format.h"

namespace rtl {

namespace {

// The first kMaxQuotedChars characters of text; a Big5 lead byte takes its trail byte along.
std::string_view quotedPart(std::string_view text) {
    std::size_t end = 0;
    // Counts characters, not bytes: 300 ASCII letters end at 256, 300 two-byte characters at 512.
    // A lead byte that is the last byte counts alone, so end stays within text.
    for (std::size_t chars = 0; end < text.size() && chars < kMaxQuotedChars; ++chars)
        end += static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.size() ? 2 : 1;
    return text.substr(0, end);
}

// The argument's own type decides the form, not the pattern's letter: an integer given to %s still
// comes out in decimal.
void append(std::string& out, const FormatArg& arg) {
    if (const auto* text = std::get_if<std::string_view>(&arg)) {
        const std::string_view part = quotedPart(*text);
        out += part;
        if (part.size() < text->size()) out += "...";
    } else {
        out += std::to_string(std::get<std::int64_t>(arg));
    }
}

}  // namespace

std::string formatList(std::string_view pattern, std::initializer_list<FormatArg> args) {
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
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
