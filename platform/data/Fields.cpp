/*
 * Reads the current row's value through a field and turns it into a variant or a text. raw asks
 * the dataset for the value in the bound column, the Value overrides convert it by field type, and
 * AsString makes the text. SetDataSet keeps field and dataset in step, so neither is left holding
 * the other after one is destroyed.
 */
#include "data/Fields.h"

#include "data/DataSet.h"
#include "runtime/NumberText.h"

namespace dbx {

namespace {

// raw returns a reference, so NULL needs an object that outlives the call.
const dbxdrv::Value kNull;

// Digits 12345 with scale 2 give 123, the separator and 45. Trailing zeros go: 1500 with scale 2
// gives 15.
std::string decimalText(dbxdrv::Decimal d) {
    bool negative = d.digits < 0;
    // Negated as an unsigned number, since the lowest 64-bit value has no positive counterpart in
    // the signed type.
    std::string digits = std::to_string(negative ? -static_cast<unsigned long long>(d.digits)
                                                 : static_cast<unsigned long long>(d.digits));
    if (d.scale > 0) {
        // Pads so that one digit is left before the point: 5 with scale 3 becomes 0005, which
        // splits into 0 and 005.
        if (digits.size() <= static_cast<std::size_t>(d.scale))
            digits.insert(0, static_cast<std::size_t>(d.scale) - digits.size() + 1, '0');
        std::size_t point = digits.size() - static_cast<std::size_t>(d.scale);
        std::string fraction = digits.substr(point);
        digits.resize(point);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        if (!fraction.empty()) digits += rtl::decimalSeparator() + fraction;
    }
    return (negative && digits != "0" ? "-" : "") + digits;
}

}  // namespace

const char* columnTypeName(dbxdrv::ColumnType type) {
    using T = dbxdrv::ColumnType;
    switch (type) {
        case T::String: return "String";
        case T::SmallInt: return "SmallInt";
        case T::Integer: return "Integer";
        case T::LargeInt: return "Largeint";
        case T::Float: return "Float";
        case T::BCD: return "BCD";
        case T::Date: return "Date";
        case T::Time: return "Time";
        case T::DateTime: return "TimeStamp";
        case T::Blob: return "Blob";
        case T::Boolean: return "Boolean";
        case T::Unknown: break;
    }
    return "Unknown";
}

// NULL gives the empty text, so a caller who must tell the two apart has to ask IsNull.
std::string valueText(const dbxdrv::Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(double d) const { return rtl::floatToText(d); }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(std::int16_t i) const { return std::to_string(i); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(dbxdrv::Decimal d) const { return decimalText(d); }
    };
    return std::visit(Visitor{}, value);
}

TField::TField(rtl::Component* owner, std::string name) : rtl::Component(owner, std::move(name)) {}

TField::~TField() { SetDataSet(nullptr); }

// Leaves the old dataset before joining the new one, so a field is never on two lists. Both steps
// drop the dataset's lookup tables.
void TField::SetDataSet(TDataSet* dataset) {
    if (dataset_) dataset_->removeField(this);
    dataset_ = dataset;
    if (dataset_) dataset_->addField(this);
}

// An unbound field, one without a dataset and one without a current row all read as NULL. The
// reference may point into the dataset's rows, so it must not be kept past a close.
const dbxdrv::Value& TField::raw() const {
    if (!dataset_ || column_ < 0) return kNull;
    const dbxdrv::Value* v = dataset_->currentValue(column_);
    return v ? *v : kNull;
}

rtl::Variant TField::Value() const {
    const auto& v = raw();
    if (std::holds_alternative<std::monostate>(v)) return {};
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return valueText(v);
}

std::string TField::AsString() const {
    // A data field takes its text from the stored value and bypasses Value, so an override of
    // Value doesn't change it. Calculated and aggregate fields have no column and go through
    // Value.
    if (FieldKind == fkData) {
        const dbxdrv::Value& v = raw();
        if (const auto* s = std::get_if<std::string>(&v)) return *s;  // most fields: no visit
        return valueText(v);
    }
    rtl::Variant v = Value();
    if (const auto* d = std::get_if<double>(&v)) return rtl::floatToText(*d);
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

// Whatever the column holds comes back as text, except NULL, which stays NULL and doesn't become
// the empty text.
rtl::Variant TStringField::Value() const {
    const auto& v = raw();
    if (std::holds_alternative<std::monostate>(v)) return {};
    return valueText(v);
}

rtl::Variant TFloatField::Value() const {
    const auto& v = raw();
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return {};
}

rtl::Variant TIntegerField::Value() const {
    const auto& v = raw();
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<std::int32_t>(*i);
    return {};
}

TAggregateField::TAggregateField(rtl::Component* owner, std::string name) : TField(owner, std::move(name)) {
    // The kind matters twice: binding passes over fields that aren't fkData, and AsString then
    // asks Value instead of a column.
    FieldKind = fkAggregate;
}

// Worked out anew at each read by going through the dataset's rows, so a caller who needs the
// result often should keep it.
rtl::Variant TAggregateField::Value() const {
    if (!Active || !DataSet()) return {};
    return DataSet()->aggregate(Expression);
}

}  // namespace dbx
