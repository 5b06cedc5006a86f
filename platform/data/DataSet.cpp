/*
 * Keeps a dataset's list of fields and finds them by name or position. Fields enter and leave the
 * list through TField::SetDataSet, which calls addField and removeField; both mark the lookup
 * tables as outdated, and the next FindField rebuilds them. Persistent fields are only pointed to,
 * while dynamic ones are owned here and take themselves off the list when destroyed.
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
        // Other column types get a plain TField, whose Value hands on doubles and strings as they
        // are and the rest as text.
        default: field = std::make_unique<TField>(nullptr, column.name); break;
    }
    field->FieldName = column.name;
    field->Size = column.size;
    return field;
}

}  // namespace

TDataSet::~TDataSet() {
    dynamicFields_.clear();
    // Goes over a copy, because SetDataSet(nullptr) removes the field from fields_ during the
    // loop.
    for (TField* field : std::vector<TField*>(fields_)) field->SetDataSet(nullptr);
}

TField* TDataSet::FindField(std::string_view fieldName) const {
    const std::size_t count = fields_.size();
    if (!shadowedKnown_) {
        shadowed_.assign(count, false);
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t j = 0; j < i && !shadowed_[i]; ++j)
                shadowed_[i] = rtl::equalsNoCase(fields_[i]->FieldName, fields_[j]->FieldName);
        successor_.assign(count, 0);
        // The count is no valid index and stands for "nothing found yet".
        lastFound_ = count;
        shadowedKnown_ = true;
    }
    // Row after row is read in the same order: the field found after the last one the time
    // before is tried first, then the list once round from there. With the later fields of a
    // name left out, whichever is met first is the first field of that name.
    const std::size_t start = lastFound_ < count ? successor_[lastFound_] : 0;
    // For fields A, B, C read in that order, the first pass records A to B and B to C, and the
    // next row's A records C to A. From then on each lookup succeeds at its first try.
    for (std::size_t tried = 0, i = start; tried < count; ++tried, i = i + 1 < count ? i + 1 : 0) {
        const std::string& name = fields_[i]->FieldName;
        if (name.size() == fieldName.size() && !shadowed_[i] && rtl::equalsNoCase(name, fieldName)) {
            if (lastFound_ < count) successor_[lastFound_] = i;
            lastFound_ = i;
            return fields_[i];
        }
    }
    return nullptr;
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

void TDataSet::addField(TField* field) {
    fields_.push_back(field);
    shadowedKnown_ = false;
}

void TDataSet::removeField(TField* field) {
    std::erase(fields_, field);
    shadowedKnown_ = false;
}

void TDataSet::makeDynamicFields(const std::vector<dbxdrv::ColumnInfo>& columns) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto field = makeField(columns[i]);
        // makeField has set FieldName by now; joining earlier would let a lookup table be built
        // from an unfinished name.
        field->SetDataSet(this);
        field->bindColumn(static_cast<int>(i));
        dynamicFields_.push_back(std::move(field));
    }
}

void TDataSet::dropDynamicFields() { dynamicFields_.clear(); }

}  // namespace dbx
