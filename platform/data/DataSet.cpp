/*
 * Keeps a dataset's list of fields and finds them by name or position. A field joins and leaves
 * fields_ through its own SetDataSet, so the list holds plain pointers to persistent and dynamic
 * fields alike, while dynamicFields_ owns just the ones built here from the columns.
 */
#include "data/DataSet.h"

#include <algorithm>

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/IniFile.h"

namespace dbx {

namespace {

std::unique_ptr<TField> makeField(const dbxdrv::ColumnInfo& column) {
    using T = dbxdrv::ColumnType;
    std::unique_ptr<TField> field;
    switch (column.type) {
        case T::String: field = std::make_unique<TStringField>(nullptr, column.name); break;
        case T::Float: field = std::make_unique<TFloatField>(nullptr, column.name); break;
        case T::SmallInt:
        case T::Integer: field = std::make_unique<TIntegerField>(nullptr, column.name); break;
        // LargeInt, BCD, dates and the rest get the base field, which turns values other than
        // doubles, texts and NULL into text.
        default: field = std::make_unique<TField>(nullptr, column.name); break;
    }
    field->FieldName = column.name;
    field->Size = column.size;
    return field;
}

}  // namespace

TDataSet::~TDataSet() {
    dynamicFields_.clear();
    // The fields left are not owned here and may outlive the dataset, so they are detached. The
    // loop walks a copy because SetDataSet erases from fields_.
    for (TField* field : std::vector<TField*>(fields_)) field->SetDataSet(nullptr);
}

TField* TDataSet::FindField(std::string_view fieldName) const {
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [&](const TField* f) { return rtl::equalsNoCase(f->FieldName, fieldName); });
    return it == fields_.end() ? nullptr : *it;
}

TField& TDataSet::FieldByName(std::string_view fieldName) const {
    if (TField* field = FindField(fieldName)) return *field;
    throw rtl::Exception(rtl::format("%s: Field '%s' not found", name(), fieldName));
}

TField& TDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount()) throw rtl::Exception(rtl::format("List index out of bounds (%d)", index));
    return *fields_[static_cast<std::size_t>(index)];
}

rtl::Variant TDataSet::aggregate(const std::string&) const { return {}; }

void TDataSet::removeField(TField* field) { std::erase(fields_, field); }

void TDataSet::makeDynamicFields(const std::vector<dbxdrv::ColumnInfo>& columns) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto field = makeField(columns[i]);
        // This appends to fields_, so if the list was empty before, Fields(i) reads column i.
        field->SetDataSet(this);
        field->bindColumn(static_cast<int>(i));
        dynamicFields_.push_back(std::move(field));
    }
}

// Each destroyed field takes itself off fields_; persistent ones stay.
void TDataSet::dropDynamicFields() { dynamicFields_.clear(); }

}  // namespace dbx
