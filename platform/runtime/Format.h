// printf-like filling of the platform's message patterns: each %s takes the next argument as
// text, each %d the next as a decimal integer, %% is a percent sign. Patterns are fixed literals;
// arguments are never interpreted as patterns.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace rtl {

using FormatArg = std::variant<std::string_view, std::int64_t>;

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
