// How each copied column gets its value: from a field of the bill's header or line, or from a
// fixed text, by one of a few rules. Each rule binds exactly one type, or nothing at all (a NULL
// under "value" or "scaled"), which then stops the statement when it runs.
#pragma once

#include <string>

#include "data/Fields.h"
#include "data/Params.h"

enum class ValueRule {
    Value,             // the field's value, in the field's own type
    Text,              // the field's text; NULL gives the empty text
    Scaled,            // a floating-point value times the share factor, not rounded
    ScaledWhole,       // ... rounded half to even, as a 32-bit integer
    Number100,         // the text read as a number, 100 when it is none
    Number0,           // the text read as a number, 0 when it is none
    ScaledNumber,      // the text read as a number (0 when none) times the share factor
    ZeroIfNullValue,   // the 16-bit 0 when NULL, else Value
    ZeroIfNullScaled,  // the 16-bit 0 when NULL, else Scaled
    Fixed,             // a given text, bound as it stands
};

// The factor by which a delivery unit's share scales a column.
double ShareFactor();

// Fills one parameter from a field by a rule. ScaledWhole fails at once on a NULL field with
// "Could not convert variant of type (Null) into type (Double)", and on a product outside the
// 32-bit range with a message naming the column and the value.
void ApplyRule(ValueRule rule, dbx::TParam& param, const dbx::TField& field);
// Fills one parameter with a fixed text.
void ApplyFixed(dbx::TParam& param, const std::string& text);
