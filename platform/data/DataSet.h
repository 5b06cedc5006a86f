// What every dataset offers the logic: open and close, a current row, and its fields by name or
// by position. A dataset without a current row reads every field as NULL.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Fields.h"
#include "runtime/Component.h"

namespace dbx {

class TDataSet : public rtl::Component {
public:
    using rtl::Component::Component;
    ~TDataSet() override;

    virtual void Open() = 0;
    virtual void Close() = 0;
    bool Active() const { return active_; }
    virtual bool Eof() const = 0;
    virtual void Next() = 0;

    // Fails with "<name>: Field '%s' not found". The first field of that name, letter case aside.
    TField& FieldByName(std::string_view fieldName) const;
    TField* FindField(std::string_view fieldName) const;
    // Counts from 0; fails with "List index out of bounds (%d)".
    TField& Fields(int index) const;
    int FieldCount() const { return static_cast<int>(fields_.size()); }

    // Display updates of bound controls: suspended while the count is above zero.
    void DisableControls() { ++disableCount_; }
    void EnableControls() {
        if (disableCount_ > 0) --disableCount_;
    }
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // For the fields.
    virtual const dbxdrv::Value* currentValue(int column) const = 0;
    virtual rtl::Variant aggregate(const std::string& expression) const;
    void addField(TField* field);
    void removeField(TField* field);

protected:
    // Dynamic fields, one per column, for a dataset without persistent fields.
    void makeDynamicFields(const std::vector<dbxdrv::ColumnInfo>& columns);
    void dropDynamicFields();
    bool hasPersistentFields() const { return fields_.size() > dynamicFields_.size(); }
    bool active_ = false;

private:
    std::vector<TField*> fields_;
    // Whether a field bears the name of one before it (and so is never found), worked out again
    // when a field comes or goes (a field's name is settled before it joins); the field found
    // last, and for each field the one found after it the last time. Kept by a const lookup: a
    // dataset is read by one thread at a time.
    mutable std::vector<char> shadowed_;
    mutable bool shadowedKnown_ = false;
    mutable std::size_t lastFound_ = 0;
    mutable std::vector<std::size_t> successor_;
    std::vector<std::unique_ptr<TField>> dynamicFields_;
    int disableCount_ = 0;
};

}  // namespace dbx
