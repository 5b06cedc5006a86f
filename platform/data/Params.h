// Named statement parameters. A query's parameter list follows the ":NAME" marks of its text;
// each parameter carries the type of the value set last, and an untyped one cannot be bound.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/DriverApi.h"
#include "runtime/Variant.h"

namespace dbx {

enum TFieldType { ftUnknown, ftString, ftFloat, ftInteger, ftSmallint };

class TParam {
public:
    explicit TParam(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    TFieldType DataType() const { return dataType_; }
    const rtl::Variant& Value() const { return value_; }

    // An untyped parameter takes the value's type; a NULL leaves it untyped.
    void SetValue(rtl::Variant value);
    void SetAsInteger(std::int32_t value);
    void SetAsString(const std::string& value) { SetValue(rtl::Variant(value)); }
    void Clear();

    // The value as the driver binds it, in the parameter's type, written over out (a text there
    // keeps its room for the next one). Fails with "No value for parameter '%s'" when the
    // parameter has no type.
    void bindInto(dbxdrv::Value& out) const;

private:
    std::string name_;
    TFieldType dataType_ = ftUnknown;
    rtl::Variant value_;
};

class TParams {
public:
    explicit TParams(std::string ownerName = {}) : ownerName_(std::move(ownerName)) {}
    int Count() const { return static_cast<int>(params_.size()); }
    TParam& operator[](int i) { return params_.at(static_cast<std::size_t>(i)); }
    const TParam& operator[](int i) const { return params_.at(static_cast<std::size_t>(i)); }
    // Looked for from the one after the last found: statements are filled in their own order.
    TParam* FindParam(std::string_view name);
    // Fails with "<owner>: Parameter '%s' not found".
    TParam& ParamByName(std::string_view name);

    // Replaces the list by these names; a name that stood before keeps its value and type.
    void rebuild(const std::vector<std::string>& names);
    // No parameter. The list is kept aside: a statement built afresh with the same names takes
    // it back, every parameter unset, without making a new one.
    void clear();

private:
    std::string ownerName_;
    std::vector<TParam> params_;
    std::vector<TParam> cleared_;
    std::size_t next_ = 0;
};

// A statement with ":NAME" marks, as the server takes it: each mark becomes "?". Marks inside
// quoted literals, quoted identifiers and comments are text, not parameters; "::" is not a mark.
struct ParsedStatement {
    std::string serverSql;
    std::vector<std::string> marks;  // every mark, in text order
    std::vector<std::string> names;  // distinct names, in order of first appearance
    std::vector<std::size_t> markNames;  // for each mark, the index of its name in names
};
ParsedStatement parseStatement(std::string_view sql);

// The values for the marks, in text order, from a list rebuilt from the statement's names,
// written over values (so that a statement run once per line reuses their room).
void bindValues(const ParsedStatement& statement, const TParams& params, std::vector<dbxdrv::Value>& values);

}  // namespace dbx
