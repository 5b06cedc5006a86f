// The value rules on their own: what each binds, with which type, for the texts and NULLs that
// reach them, under either decimal separator.
#include "CopyFixture.h"
#include "ScopedEnv.h"
#include "ValueRules.h"

namespace {

using namespace copytest;

// The source fields come from a real query and not from hand-made objects, so a rule meets the
// types and texts that the dataset layer delivers. The scaling rules also read the global
// DeliveryPercent, so a test that uses them sets it first.
class ValueRules : public CopyTest {
protected:
    // A one-row select whose column F holds the value given, as text or as a double.
    const dbx::TField& field(const rtl::Variant& value, const char* type = "varchar(20)") {
        auto& q = *form_->SQLQuery1;
        q.Close();
        q.SQL().Clear();
        // The cast decides the type of column F, and so the class of field the rule sees. The
        // table rdb$database holds a single row, which gives the one-row result.
        q.SQL().Add(std::string("select cast(:V as ") + type + ") as F from rdb$database");
        auto& v = q.ParamByName("V");
        if (rtl::isNull(value)) v.SetValue(std::string());  // a NULL is bound only by a typed parameter
        v.SetValue(value);
        q.Open();
        return q.FieldByName("F");
    }
    dbx::TParam bind(ValueRule rule, const dbx::TField& f) {
        // A new parameter each time, so its type afterwards is the rule's doing and not left from
        // an earlier binding.
        dbx::TParam p("P");
        ApplyRule(rule, p, f);
        return p;
    }
};

TEST_F(ValueRules, NumberReadsTheTextOrTakesItsDefault) {
    // With a decimal point, "1,5" is no number and falls to the default of 100, while a lone "."
    // reads as 0. Blanks around a number are ignored, but a tab on either side makes it invalid.
    const std::pair<const char*, double> dot[] = {
        {"12.5", 12.5}, {"1,5", 100}, {"abc", 100}, {"", 100}, {".", 0},
        {"2.5E1", 25},  {" 7 ", 7},   {"\t7", 100}, {"7\t", 100}, {"1.2.3", 100},
        {"1e-999", 0},  {"1e999", 100},  // too small for a double is 0; too large is no number
    };
    for (const auto& [source, expected] : dot) {
        SCOPED_TRACE(source);
        dbx::TParam p = bind(ValueRule::Number100, field(std::string(source)));
        EXPECT_EQ(p.DataType(), dbx::ftFloat);
        EXPECT_EQ(p.Value(), rtl::Variant(expected));
    }
}

TEST_F(ValueRules, UnderADecimalCommaTheCommaReads) {
    // Holds until the end of the test, so it covers both the texts read by the rules and the texts
    // made from the double fields below.
    ScopedEnv commaLocale("LC_ALL", "de_DE.UTF-8");
    const std::pair<const char*, double> comma[] = {{"1,5", 1.5}, {"12.5", 100}, {",", 0}};
    for (const auto& [source, expected] : comma) {
        SCOPED_TRACE(source);
        EXPECT_EQ(bind(ValueRule::Number100, field(std::string(source))).Value(), rtl::Variant(expected));
    }
    // A floating-point field's text follows the same separator, so it still reads back.
    EXPECT_EQ(bind(ValueRule::Number100, field(1234.5, "double precision")).Value(), rtl::Variant(1234.5));
    DeliveryPercent = 50;
    // 80.5 at 50 percent is 40.25, reached through a text written with a comma.
    EXPECT_EQ(bind(ValueRule::ScaledNumber, field(80.5, "double precision")).Value(), rtl::Variant(40.25));
}

TEST_F(ValueRules, ANullSourceUnderEachRule) {
    DeliveryPercent = 50;
    struct Case {
        ValueRule rule;
        const char* type;
        dbx::TFieldType boundType;
        rtl::Variant bound;
    };
    // Value and Scaled leave the parameter null and untyped. The number rules bind their default
    // as a float, whereas the two ZeroIfNull rules bind a smallint 0, so the bound type differs
    // even where the number is the same.
    const Case cases[] = {
        {ValueRule::Value, "varchar(20)", dbx::ftUnknown, {}},
        {ValueRule::Value, "double precision", dbx::ftUnknown, {}},
        {ValueRule::Scaled, "double precision", dbx::ftUnknown, {}},
        {ValueRule::Text, "varchar(20)", dbx::ftString, std::string()},
        {ValueRule::Text, "double precision", dbx::ftString, std::string()},
        {ValueRule::Number100, "double precision", dbx::ftFloat, 100.0},
        {ValueRule::Number0, "double precision", dbx::ftFloat, 0.0},
        {ValueRule::ScaledNumber, "double precision", dbx::ftFloat, 0.0},
        {ValueRule::ZeroIfNullValue, "double precision", dbx::ftSmallint, std::int16_t{0}},
        {ValueRule::ZeroIfNullScaled, "double precision", dbx::ftSmallint, std::int16_t{0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        dbx::TParam p = bind(c.rule, field(rtl::Variant{}, c.type));
        EXPECT_EQ(p.DataType(), c.boundType);
        EXPECT_EQ(p.Value(), c.bound);
    }
    // ScaledWhole stands outside the table because it has no default: a NULL raises a conversion
    // error.
    try {
        bind(ValueRule::ScaledWhole, field(rtl::Variant{}, "double precision"));
        ADD_FAILURE() << "scaled whole bound a NULL";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), "Could not convert variant of type (Null) into type (Double)");
    }
}

TEST_F(ValueRules, EachRuleBindsItsOwnType) {
    DeliveryPercent = 50;
    // Number100 goes through the field's text, which carries fewer digits, so this value is bound
    // as 0.3.
    const double seventeenDigits = 0.1 + 0.2;  // 0.30000000000000004
    struct Case {
        ValueRule rule;
        rtl::Variant source;
        const char* type;
        rtl::Variant bound;
    };
    // At 50 percent, ScaledWhole turns 5 into 2.5 and binds 2, and turns 7 into 3.5 and binds 4:
    // halves go to the even neighbour.
    const Case cases[] = {
        {ValueRule::Value, std::string("  x "), "varchar(20)", std::string("  x ")},
        {ValueRule::Value, 2.5, "double precision", 2.5},
        {ValueRule::Scaled, 3.0, "double precision", 1.5},
        {ValueRule::ScaledWhole, 5.0, "double precision", std::int32_t{2}},
        {ValueRule::ScaledWhole, 7.0, "double precision", std::int32_t{4}},
        {ValueRule::Number100, seventeenDigits, "double precision", 0.3},
        {ValueRule::ScaledNumber, std::string("10"), "varchar(20)", 5.0},
        {ValueRule::ZeroIfNullValue, 8.0, "double precision", 8.0},
        {ValueRule::ZeroIfNullScaled, 12.0, "double precision", 6.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        // Variants are equal only if they hold the same type, so an int32 2 expected here would
        // not match a double 2.
        EXPECT_EQ(bind(c.rule, field(c.source, c.type)).Value(), c.bound);
    }
}

}  // namespace
