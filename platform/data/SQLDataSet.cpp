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
    parsed_ = parseStatement(text_);
    params_.rebuild(parsed_.names);
}

std::vector<dbxdrv::ColumnInfo> TCustomSQLDataSet::Describe() {
    if (statement_) return statement_->columns();
    TSQLConnection::Use use(connection());
    return connection().prepare(parsed_.serverSql)->columns();
}

void TCustomSQLDataSet::Open() {
    if (Active()) return;
    auto values = bindValues(parsed_, params_);
    TSQLConnection::Use use(connection());
    try {
        statement_ = connection().prepare(parsed_.serverSql);
        cursor_ = driverCall([&] { return statement_->open(values); });
        if (!hasPersistentFields()) makeDynamicFields(statement_->columns());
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
        eof_ = true;
        return;
    }
    std::size_t count = statement_->columns().size();
    row_.reserve(count);
    driverCall([&] {
        for (std::size_t i = 0; i < count; ++i) row_.push_back(cursor_->value(static_cast<int>(i)));
    });
}

void TCustomSQLDataSet::Close() {
    cursor_.reset();
    statement_.reset();
    row_.clear();
    eof_ = true;
    if (active_) dropDynamicFields();
    active_ = false;
}

void TCustomSQLDataSet::connectionDestroyed() {
    Close();
    connection_ = nullptr;
}

std::int64_t TCustomSQLDataSet::ExecSQL() {
    Close();
    auto values = bindValues(parsed_, params_);
    return connection().execute(parsed_.serverSql, values);
}

const dbxdrv::Value* TCustomSQLDataSet::currentValue(int column) const {
    if (eof_ || column < 0 || static_cast<std::size_t>(column) >= row_.size()) return nullptr;
    return &row_[static_cast<std::size_t>(column)];
}

TSQLQuery::TSQLQuery(rtl::Component* owner, std::string name) : TCustomSQLDataSet(owner, std::move(name)), sql_(*this) {}

void TSQLText::Clear() {
    if (lines_.empty()) return;
    lines_.clear();
    query_.setStatementText({});
}

void TSQLText::Add(const std::string& line) {
    lines_.push_back(line);
    query_.setStatementText(Text());
}

std::string TSQLText::Text() const {
    std::string text;
    for (const auto& line : lines_) text += line + "\r\n";
    return text;
}

}  // namespace dbx
