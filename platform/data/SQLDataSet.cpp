/*
 * Runs a parameterised statement through the attached connection and steps forward through its
 * rows, holding one row at a time. Changing the text closes the dataset. Open binds the
 * parameters, prepares, opens the cursor and fetches the first row; Next replaces that row, and at
 * the end the cursor is released while columns and fields stay until Close.
 */
#include "data/SQLDataSet.h"

#include "data/DriverError.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"

namespace dbx {

TCustomSQLDataSet::TCustomSQLDataSet(rtl::Component* owner, std::string name)
    : TDataSet(owner, std::move(name)), params_(this->name()) {}

TCustomSQLDataSet::~TCustomSQLDataSet() {
    Close();
    SetSQLConnection(nullptr);
}

void TCustomSQLDataSet::SetSQLConnection(TSQLConnection* connection) {
    if (connection_ == connection) return;
    // Closed while the old connection is still set, as the cursor and statement belong to it.
    Close();
    if (connection_) connection_->detach(this);
    connection_ = connection;
    if (connection_) connection_->attach(this);
}

TSQLConnection& TCustomSQLDataSet::connection() const {
    if (!connection_) throw rtl::Exception(rtl::format("%s: Missing SQLConnection property", name()));
    return *connection_;
}

void TCustomSQLDataSet::setStatementText(std::string text) {
    Close();
    text_ = std::move(text);
    paramsStale_ = true;
    Params();
}

void TCustomSQLDataSet::clearStatementText() {
    Close();
    text_.clear();  // keeps its room: a statement built afresh for every line needs it again
    paramsStale_ = false;
    params_.clear();
}

void TCustomSQLDataSet::appendStatementLine(std::string_view line) {
    Close();
    text_.append(line).append("\r\n");
    // Only marked here: parsing waits for the finished text instead of running for every line.
    paramsStale_ = true;
}

const ParsedStatement& TCustomSQLDataSet::parsed() {
    // Building the same text again line by line costs a comparison, not a new parse.
    if (parsedText_ != text_) {
        parsed_ = parseStatement(text_);
        parsedText_ = text_;
    }
    return parsed_;
}

void TCustomSQLDataSet::rebuildParams() {
    // Left as it is for an empty text, so that clearing a statement costs no parse of it.
    if (text_.empty())
        params_.rebuild({});
    else
        params_.rebuild(parsed().names);
    paramsStale_ = false;
}

std::vector<dbxdrv::ColumnInfo> TCustomSQLDataSet::Describe() {
    if (active_) return columns_;
    TSQLConnection::Use use(connection());
    return connection().prepare(parsed().serverSql)->columns();
}

void TCustomSQLDataSet::Open() {
    if (Active()) return;
    // Binding comes before the server is asked for anything, so an unset parameter fails early.
    // The parsed() call also brings parsed_ up to date for its direct use below.
    bindValues(parsed(), Params(), values_);
    TSQLConnection::Use use(connection());
    try {
        statement_ = connection().prepare(parsed_.serverSql);
        cursor_ = driverCall([&] { return statement_->open(values_); });
        columns_ = statement_->columns();
        if (!hasPersistentFields()) makeDynamicFields(columns_);
        // Set before the first fetch, so that if it fails the Close in the handler still drops the
        // dynamic fields. eof_ has to be false as well, or Next would return at once.
        active_ = true;
        eof_ = false;
        Next();
    } catch (...) {
        Close();
        throw;
    }
}

void TCustomSQLDataSet::Next() {
    if (!cursor_ || eof_) return;
    TSQLConnection::Use use(connection());
    bool more = driverCall([&] { return cursor_->fetch(); });
    row_.clear();
    if (!more) {
        // Past the end the select has nothing more to give: its cursor and the transaction it
        // reads in end now, not when the dataset is next closed, which may be never.
        eof_ = true;
        cursor_.reset();
        statement_.reset();
        return;
    }
    std::size_t count = columns_.size();
    row_.reserve(count);
    driverCall([&] {
        for (std::size_t i = 0; i < count; ++i) row_.push_back(cursor_->value(static_cast<int>(i)));
    });
}

void TCustomSQLDataSet::Close() {
    cursor_.reset();
    statement_.reset();
    columns_.clear();
    row_.clear();
    eof_ = true;
    if (active_) dropDynamicFields();
    active_ = false;
}

void TCustomSQLDataSet::connectionDestroyed() {
    Close();
    connection_ = nullptr;
}

void TCustomSQLDataSet::ExecSQL() {
    Close();
    bindValues(parsed(), Params(), values_);
    // The connection keeps this statement prepared, so running the same text again with new values
    // skips the prepare.
    connection().execute(parsed_.serverSql, values_);
}

const dbxdrv::Value* TCustomSQLDataSet::currentValue(int column) const {
    // Column -1, a field bound to none, gives null, as does the end of the rows. The pointer holds
    // until the next Next or Close.
    if (eof_ || column < 0 || static_cast<std::size_t>(column) >= row_.size()) return nullptr;
    return &row_[static_cast<std::size_t>(column)];
}

TSQLQuery::TSQLQuery(rtl::Component* owner, std::string name) : TCustomSQLDataSet(owner, std::move(name)), sql_(*this) {}

void TSQLText::Clear() {
    if (!query_.StatementText().empty()) query_.clearStatementText();
}

void TSQLText::Add(std::string_view line) { query_.appendStatementLine(line); }

}  // namespace dbx
