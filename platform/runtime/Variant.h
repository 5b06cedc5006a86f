// The loosely typed value that fields give and parameters take: NULL, a text (Big5 bytes), a
// double, or a 32- or 16-bit integer. A value keeps the type it was made with.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace rtl {

using Variant = std::variant<std::monostate, std::string, double, std::int32_t, std::int16_t>;

inline bool isNull(const Variant& v) { return std::holds_alternative<std::monostate>(v); }

// "Null", "String", "Double", "Integer", "SmallInt": the names the conversion errors use.
const char* variantTypeName(const Variant& v);

// The value as a double. A text must read as a number; NULL and unreadable texts fail with
// "Could not convert variant of type (%s) into type (Double)".
double varToDouble(const Variant& v);

}  // namespace rtl
