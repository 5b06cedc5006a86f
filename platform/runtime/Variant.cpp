/*
 * Reads a Variant as a double by trying each alternative in turn; whatever yields no number, NULL
 * included, ends in one exception that names the type held.
 */
#include "runtime/Variant.h"

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/NumberText.h"

namespace rtl {

const char* variantTypeName(const Variant& v) {
    // Indexed by index(), so the order must follow the alternatives of Variant.
    static constexpr const char* names[] = {"Null", "String", "Double", "Integer", "SmallInt"};
    return names[v.index()];
}

double varToDouble(const Variant& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    if (const auto* s = std::get_if<std::int16_t>(&v)) return *s;
    if (const auto* t = std::get_if<std::string>(&v))
        if (auto n = textToNumber(*t)) return *n;
    throw Exception(format("Could not convert variant of type (%s) into type (Double)", variantTypeName(v)));
}

}  // namespace rtl
