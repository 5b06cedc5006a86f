// The datasets that run statements on a connection: forward-only selects, statements that
// return no rows, and named parameters taken from the text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "data/Params.h"
#include "data/SQLConnection.h"

namespace dbx {

class TCustomSQLDataSet : public TDataSet {
public:
    TCustomSQLDataSet(rtl::Component* owner, std::string name);
    ~TCustomSQLDataSet() override;

    void SetSQLConnection(TSQLConnection* connection);
    TSQLConnection* SQLConnection() const { return connection_; }
    int MaxBlobSize = 0;
    // Rebuilt first when lines were added since its last use.
    TParams& Params() {
        if (paramsStale_) rebuildParams();
        return params_;
    }
    TParam& ParamByName(std::string_view name) { return Params().ParamByName(name); }

    // Runs the select and fetches its first row; past the end at once when there is none.
    void Open() override;
    void Close() override;
    bool Eof() const override { return eof_; }
    // Fetches the next row; past the last one every field reads NULL.
    void Next() override;
    // Runs the statement once with every parameter bound. The count of rows it affected would
    // be a question to the server of its own, and nothing in the program uses it.
    void ExecSQL();

    // The selection's columns, from the server's description, without running it.
    std::vector<dbxdrv::ColumnInfo> Describe();
    const std::string& StatementText() const { return text_; }
    // The current row, handed over (for a reader that keeps every row).
    std::vector<dbxdrv::Value> TakeRow() { return std::move(row_); }

    const dbxdrv::Value* currentValue(int column) const override;
    // The connection is going: nothing of it may be kept.
    void connectionDestroyed();

protected:
    // Each closes, then rebuilds the parameter list from the whole text: a name that stood in
    // the list before keeps its value and type.
    void setStatementText(std::string text);
    // The text with one more line, ended by CR LF.
    void appendStatementLine(std::string_view line);
    // No text, and so no parameter.
    void clearStatementText();

private:
    TSQLConnection& connection() const;
    void rebuildParams();
    // The text as the server takes it, with its marks; parsed once for as long as it stays.
    const ParsedStatement& parsed();

    TSQLConnection* connection_ = nullptr;
    std::string text_;
    // A text that grows by whole lines keeps every mark it had (a line end ends any name), so
    // after an added line the rebuild of the parameter list waits for its first use: a statement
    // built line by line is parsed once, not once per line.
    bool paramsStale_ = false;
    std::string parsedText_;
    ParsedStatement parsed_;
    TParams params_;
    // Held only while a select has rows to give, so a dataset past its end or closed keeps nothing
    // of a table in use, nor a transaction open.
    std::unique_ptr<dbxdrv::Statement> statement_;
    std::unique_ptr<dbxdrv::Cursor> cursor_;
    std::vector<dbxdrv::ColumnInfo> columns_;  // of the open select
    std::vector<dbxdrv::Value> row_;
    std::vector<dbxdrv::Value> values_;  // the bound parameters, kept for their room
    bool eof_ = true;
};

class TSQLQuery;

// A query's statement text: lines, each followed by CR LF in the statement.
class TSQLText {
public:
    explicit TSQLText(TSQLQuery& query) : query_(query) {}
    // Clearing a list that holds lines leaves no statement and no parameter; clearing an empty
    // list changes nothing.
    void Clear();
    void Add(std::string_view line);

private:
    TSQLQuery& query_;
};

class TSQLQuery : public TCustomSQLDataSet {
public:
    TSQLQuery(rtl::Component* owner, std::string name);
    TSQLText& SQL() { return sql_; }

private:
    friend class TSQLText;
    TSQLText sql_;
};

class TSQLDataSet : public TCustomSQLDataSet {
public:
    using TCustomSQLDataSet::TCustomSQLDataSet;
    void SetCommandText(std::string text) { setStatementText(std::move(text)); }
    const std::string& CommandText() const { return StatementText(); }
};

}  // namespace dbx
