/*
 * Opens a selection through a provider, binds the fields to its columns and walks the rows in
 * memory. Open and loaded share openWith; the second leaves rowsPending_ set, and the first reader
 * that goes through rows() then fetches. Code that needs rows must therefore call rows() and not
 * touch rows_, and must do so before it trusts eof_. ProviderName has to be set before either way
 * of opening.
 */
#include "data/ClientDataSet.h"

#include <algorithm>

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/IniFile.h"

namespace dbx {

// Uses this->name() because the argument of the same name has already been moved from.
TClientDataSet::TClientDataSet(rtl::Component* owner, std::string name)
    : TDataSet(owner, std::move(name)), params_(this->name()) {}

TClientDataSet::~TClientDataSet() { Close(); }

// Closes first, since rows and column bindings belong to the old text. The parameter list is then
// rebuilt from the names in the new one.
void TClientDataSet::SetCommandText(std::string text) {
    Close();
    commandText_ = std::move(text);
    params_.rebuild(parseStatement(commandText_).names);
}

// Searches the owner's components for an exact match of the name, letter case included. A dataset
// without an owner ends in the same error.
TDataSetProvider& TClientDataSet::provider() const {
    if (owner())
        for (auto* component : owner()->components())
            if (auto* p = dynamic_cast<TDataSetProvider*>(component); p && p->name() == ProviderName) return *p;
    throw rtl::Exception(rtl::format("%s: Missing data provider or data packet", name()));
}

void TClientDataSet::bindFields(const std::vector<dbxdrv::ColumnInfo>& columns) {
    if (!hasPersistentFields()) {
        makeDynamicFields(columns);
        return;
    }
    for (int i = 0; i < FieldCount(); ++i) {
        TField& field = Fields(i);
        // Unbinds first, so a calculated or aggregate field, skipped by the next line, has no
        // column left from an earlier open.
        field.bindColumn(-1);
        if (field.FieldKind != fkData) continue;
        auto column = std::find_if(columns.begin(), columns.end(), [&](const dbxdrv::ColumnInfo& c) {
            return rtl::equalsNoCase(c.name, field.FieldName);
        });
        if (column == columns.end())
            throw rtl::Exception(rtl::format("%s: Field '%s' not found", name(), field.DisplayName()));
        if (!field.Accepts(column->type))
            throw rtl::Exception(rtl::format("%s: Type mismatch for field '%s', expecting: %s actual: %s", name(),
                                             field.DisplayName(), field.TypeName(), columnTypeName(column->type)));
        // The field keeps the column's position: the third column gives 2. Columns that no
        // persistent field names are simply not read.
        field.bindColumn(static_cast<int>(column - columns.begin()));
    }
}

void TClientDataSet::openWith(bool fetchNow) {
    if (Active()) return;
    try {
        // Binding can fail halfway, with some fields already bound; Close in the handler undoes
        // that before the error goes on.
        auto& source = provider();
        if (fetchNow) {
            DataPacket packet = source.GetRecords(commandText_, params_);
            bindFields(packet.columns);
            rows_ = std::move(packet.rows);
        } else {
            bindFields(source.Describe(commandText_, params_));
            rowsPending_ = true;
        }
    } catch (...) {
        Close();
        throw;
    }
    active_ = true;
    current_ = 0;
    // With rows still pending it isn't known whether there are any, so eof_ stays false until the
    // fetch settles it.
    eof_ = !rowsPending_ && rows_.empty();
}

void TClientDataSet::Open() { openWith(true); }

void TClientDataSet::loaded() {
    if (storedActive_) openWith(false);
}

void TClientDataSet::Close() {
    for (int i = 0; i < FieldCount(); ++i) Fields(i).bindColumn(-1);
    dropDynamicFields();
    rows_.clear();
    rows_.shrink_to_fit();
    rowsPending_ = false;
    current_ = 0;
    eof_ = true;
    active_ = false;
}

// Runs with the parameter values of the moment of the first read, not those of the open. The flag
// is cleared first so that a read during the fetch doesn't start another one.
void TClientDataSet::fetchPendingRows() const {
    rowsPending_ = false;
    auto& self = const_cast<TClientDataSet&>(*this);
    DataPacket packet = self.provider().GetRecords(commandText_, self.params_);
    rows_ = std::move(packet.rows);
    current_ = 0;
    eof_ = rows_.empty();
}

int TClientDataSet::RecordCount() const { return static_cast<int>(rows().size()); }

void TClientDataSet::First() {
    current_ = 0;
    eof_ = rows().empty();
}

// On the last row current_ stays where it is and only eof_ changes, so the fields go on showing
// that row.
void TClientDataSet::Next() {
    if (current_ + 1 < rows().size())
        ++current_;
    else
        eof_ = true;
}

bool TClientDataSet::Eof() const {
    rows();
    return eof_;
}

// A null result makes the field read as NULL. Otherwise the pointer leads into rows_ and lasts
// only until the rows are replaced or closed.
const dbxdrv::Value* TClientDataSet::currentValue(int column) const {
    const auto& all = rows();
    if (all.empty() || column < 0) return nullptr;
    const auto& row = all[current_];
    return static_cast<std::size_t>(column) < row.size() ? &row[static_cast<std::size_t>(column)] : nullptr;
}

rtl::Variant TClientDataSet::aggregate(const std::string& expression) const {
    if (!AggregatesActive) return {};
    std::string text = rtl::trimBlanks(expression);
    // Only SUM of one field is understood. "SUM(X)" is the shortest form, with 6 characters; for
    // "SUM(QTY)" the name is the 8 - 5 = 3 characters from position 4.
    if (text.size() < 6 || !rtl::equalsNoCase(text.substr(0, 4), "SUM(") || text.back() != ')') return {};
    TField* field = FindField(rtl::trimBlanks(text.substr(4, text.size() - 5)));
    if (!field) return {};
    // The field reads the current row, so each row is made current in turn.
    const std::size_t saved = current_;
    const std::size_t count = rows().size();
    bool any = false;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        current_ = i;
        rtl::Variant v = field->Value();
        if (const auto* d = std::get_if<double>(&v)) {
            sum += *d;
            any = true;
        }
    }
    current_ = saved;
    // A sum over no numbers is NULL, not 0.
    if (!any) return {};
    return sum;
}

}  // namespace dbx
