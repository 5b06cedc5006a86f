#pragma once

#include "FbConnection.h"
#include "FbLineBatch.h"
#include "FbValues.h"

namespace dbxfb {

class FbStatement final : public dbxdrv::Statement {
public:
    FbStatement(FbConnection& connection, StatementHandle handle, const std::string& sql);

    int parameterCount() const override { return static_cast<int>(declared_.size()); }
    const std::vector<dbxdrv::ColumnInfo>& columns() const override { return columns_; }
    void execute(const std::vector<dbxdrv::Value>& params) override;
    std::unique_ptr<dbxdrv::Cursor> open(const std::vector<dbxdrv::Value>& params) override;

private:
    void checkCount(const std::vector<dbxdrv::Value>& params) const;
    // The input message for params, in input_; null when there are none.
    void* bind(const std::vector<dbxdrv::Value>& params);

    FbConnection& connection_;
    std::shared_ptr<StatementHandle> handle_;  // shared with its lines held for sending
    Metadata output_;
    unsigned outputLength_ = 0;
    std::vector<Field> fields_;
    std::vector<dbxdrv::ColumnInfo> columns_;
    std::vector<Field> declared_;  // the statement's parameters
    InputLayout inputLayout_;
    std::vector<unsigned char> input_;
    std::shared_ptr<LineBatch> lines_;  // an insert whose runs in a started transaction are held
    // Kept for every execution of a statement that may run once per copied line; each call of
    // the client library clears it first.
    Status executeStatus_;
};

class FbCursor final : public dbxdrv::Cursor {
public:
    FbCursor(FbConnection& connection, const std::vector<Field>& fields, unsigned rowLength,
             TransactionUse transaction, ResultSet rows);
    ~FbCursor() override;

    bool fetch() override;
    dbxdrv::Value value(int column) const override;

private:
    std::string readBlob(ISC_QUAD id) const;

    FbConnection& connection_;
    const std::vector<Field>& fields_;
    TransactionUse transaction_;
    ResultSet rows_;  // after the transaction: closed before it ends
    std::vector<unsigned char> row_;
    // Set by fetch(). value() throws while it is false, so also before the first fetch.
    bool onRow_ = false;
};

}  // namespace dbxfb
