// Fields: named, typed views on a column of a dataset's current row. Persistent fields are
// components of the form, attached to their dataset in stored order; a dataset without them
// makes one field per column when it opens.
#pragma once

#include <string>

#include "driver/DriverApi.h"
#include "runtime/Component.h"
#include "runtime/Variant.h"

namespace dbx {

class TDataSet;

enum TFieldKind { fkData, fkCalculated, fkAggregate };

class TField : public rtl::Component {
public:
    TField(rtl::Component* owner, std::string name);
    ~TField() override;

    std::string FieldName;
    std::string DisplayLabel;   // empty: the field name serves
    std::string DisplayFormat;  // display only; never used for the text
    int Size = 0;
    bool Required = false;
    TFieldKind FieldKind = fkData;

    void SetDataSet(TDataSet* dataset);
    TDataSet* DataSet() const { return dataset_; }
    std::string DisplayName() const { return DisplayLabel.empty() ? FieldName : DisplayLabel; }

    // The field's type name, as the binding check's messages give it.
    virtual const char* TypeName() const { return "Unknown"; }
    // Whether a column arriving with this type can feed the field.
    virtual bool Accepts(dbxdrv::ColumnType) const { return true; }

    virtual rtl::Variant Value() const;
    // The text: a text unchanged, a number in the regional form, NULL the empty text.
    virtual std::string AsString() const;
    bool IsNull() const { return rtl::isNull(Value()); }

    // The column the field reads, set when the dataset opens (-1: none).
    void bindColumn(int column) { column_ = column; }

protected:
    const dbxdrv::Value& raw() const;

private:
    TDataSet* dataset_ = nullptr;
    int column_ = -1;
};

class TStringField : public TField {
public:
    using TField::TField;
    const char* TypeName() const override { return "String"; }
    bool Accepts(dbxdrv::ColumnType t) const override { return t == dbxdrv::ColumnType::String; }
    rtl::Variant Value() const override;
};

class TFloatField : public TField {
public:
    using TField::TField;
    const char* TypeName() const override { return "Float"; }
    bool Accepts(dbxdrv::ColumnType t) const override { return t == dbxdrv::ColumnType::Float; }
    rtl::Variant Value() const override;
};

class TIntegerField : public TField {
public:
    using TField::TField;
    const char* TypeName() const override { return "Integer"; }
    bool Accepts(dbxdrv::ColumnType t) const override {
        return t == dbxdrv::ColumnType::Integer || t == dbxdrv::ColumnType::SmallInt;
    }
    rtl::Variant Value() const override;
};

// A value over all rows the dataset holds; only "SUM(<field>)" is known.
class TAggregateField : public TField {
public:
    TAggregateField(rtl::Component* owner, std::string name);
    std::string Expression;
    bool Active = false;
    const char* TypeName() const override { return "Aggregate"; }
    rtl::Variant Value() const override;
};

// The name the binding check's messages give a column type ("Integer", "BCD"...).
const char* columnTypeName(dbxdrv::ColumnType type);

// The text of a value as a field gives it.
std::string valueText(const dbxdrv::Value& value);

}  // namespace dbx
