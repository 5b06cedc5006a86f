// printf-like filling of the platform's message patterns: each %s takes the next argument as
// text, each %d the next as a decimal integer, %% is a percent sign. Patterns are fixed literals;
// arguments are never interpreted as patterns. Messages quote values read from files and the
// database, which may be of any length: a text argument of more than kMaxQuotedChars characters
// is cut there and "..." put in place of the rest (a Big5 character is never split).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace rtl {

using FormatArg = std::variant<std::string_view, std::int64_t>;

inline constexpr std::size_t kMaxQuotedChars = 256;

std::string formatList(std::string_view pattern, std::initializer_list<FormatArg> args);

template <typename... Args>
std::string format(std::string_view pattern, const Args&... args) {
    auto arg = [](const auto& a) -> FormatArg {
        if constexpr (std::is_integral_v<std::decay_t<decltype(a)>>)
            return static_cast<std::int64_t>(a);
        else
            return std::string_view(a);
    };
    return formatList(pattern, {arg(args)...});
}

}  // namespace rtl
