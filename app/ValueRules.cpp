/*
 * Turns one field's value into one parameter's value. ApplyRule picks the branch, the helpers
 * above it read, scale and check the value, and ApplyFixed serves the columns that have no field.
 * The scaling rules all go through ShareFactor, so DeliveryPercent must hold the unit's percentage
 * before its parameters are filled. A helper that throws does so before SetValue is called, so the
 * parameter keeps what it had.
 */
#include "ValueRules.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "FrmOstrel.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/NumberText.h"

namespace {

// The field's text read as a number.
double number(const dbx::TField& field, double otherwise) {
    const rtl::Variant value = field.Value();
    if (const auto* d = std::get_if<double>(&value)) return rtl::floatThroughText(*d).value_or(otherwise);
    return rtl::textToNumber(field.AsString()).value_or(otherwise);
}

// With a factor of 0.5, a 5 gives 2.5 and binds 2, while a 7 gives 3.5 and binds 4.
std::int32_t scaledWhole(const dbx::TField& field) {
    // The product is rounded in the default mode, which takes halves to the even neighbour.
    double rounded = std::nearbyint(rtl::varToDouble(field.Value()) * ShareFactor());
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    if (!(rounded >= INT32_MIN && rounded <= INT32_MAX))
        throw rtl::Exception(rtl::format("%s: the scaled value %s is outside the range of a 32-bit integer",
                                         field.FieldName, rtl::floatToText(rounded)));
    // Converting an out-of-range double to an integer is undefined in C++, so the check above must
    // come first.
    return static_cast<std::int32_t>(rounded);
}

// A product beyond the range of a double would be stored as an infinity.
double scaled(const dbx::TField& field, double value) {
    const double product = value * ShareFactor();
    if (!std::isfinite(product))
        throw rtl::Exception(rtl::format("%s: the scaled value %s is outside the range of a floating-point number",
                                         field.FieldName, rtl::floatToText(product)));
    return product;
}

}  // namespace

double ShareFactor() { return DeliveryPercent / 100; }

void ApplyRule(ValueRule rule, dbx::TParam& param, const dbx::TField& field) {
    switch (rule) {
        case ValueRule::Value: param.SetValue(field.Value()); break;
        case ValueRule::Text: param.SetValue(field.AsString()); break;
        case ValueRule::Scaled: {
            rtl::Variant value = field.Value();
            if (!rtl::isNull(value)) param.SetValue(scaled(field, rtl::varToDouble(value)));
            break;
        }
        case ValueRule::ScaledWhole: param.SetValue(scaledWhole(field)); break;
        case ValueRule::Number100: param.SetValue(number(field, 100)); break;
        case ValueRule::Number0: param.SetValue(number(field, 0)); break;
        case ValueRule::ScaledNumber: param.SetValue(scaled(field, number(field, 0))); break;
        case ValueRule::ZeroIfNullValue:
        case ValueRule::ZeroIfNullScaled:
            // The call back into ApplyRule goes one level deep, since it passes only Value or
            // Scaled.
            if (field.IsNull())
                param.SetValue(std::int16_t{0});
            else
                ApplyRule(rule == ValueRule::ZeroIfNullValue ? ValueRule::Value : ValueRule::Scaled, param, field);
            break;
        case ValueRule::Fixed: throw std::logic_error("a fixed value has no field: ApplyFixed");
    }
}

void ApplyFixed(dbx::TParam& param, const std::string& text) { param.SetValue(text); }
