/*
 * Runs one prepared Firebird statement and walks the rows of its cursor. Construction reads the
 * parameter and output metadata once; execute and open then both build the input message through
 * bind and take a transaction from the connection. An insert with no output, on a server, gives
 * its lines to the connection to hold while a transaction is started, and the cursor has held
 * lines sent before it fetches or reads a blob. A cursor refers to the connection and to its
 * statement's fields, so both must outlive it.
 */
#include "FbStatement.h"

#include <algorithm>
#include <limits>

namespace dbxfb {

using namespace dbxdrv;

FbStatement::FbStatement(FbConnection& connection, StatementHandle handle, const std::string& sql)
    : connection_(connection), handle_(std::make_shared<StatementHandle>(std::move(handle))),
      executeStatus_(connection.client().master) {
    const Client& client = connection_.client();
    Status status(client.master);
    Firebird::IStatement* statement = handle_->get();
    Metadata input(&client, statement->getInputMetadata(&status));
    declared_ = fieldsOf(client, input.get());
    output_ = Metadata(&client, statement->getOutputMetadata(&status));
    outputLength_ = output_->getMessageLength(&status);
    fields_ = fieldsOf(client, output_.get());
    columns_ = describeColumns(client, output_.get(), fields_);
    // Lines held save round trips to a server; the embedded engine runs a block's lines more
    // slowly than the same lines one by one.
    if (connection_.onServer() && statement->getType(&status) == isc_info_sql_stmt_insert && fields_.empty())
        lines_ = LineBatch::forInsert(client, handle_, sql, declared_, connection_.dialect());
}

void FbStatement::checkCount(const std::vector<Value>& params) const {
    if (params.size() != declared_.size())
        throw DriverError{ErrInvalidParam, "Wrong number of parameters"};
}

// The count is checked first because fit indexes declared_ by parameter position. fit must run
// before write, which places the values at the offsets fit worked out. The pointer returned stays
// good until the next bind changes input_.
void* FbStatement::bind(const std::vector<Value>& params) {
    checkCount(params);
    inputLayout_.fit(connection_.client(), params, connection_.textCharset(), declared_);
    inputLayout_.write(params, input_);
    return input_.empty() ? nullptr : input_.data();
}

void FbStatement::execute(const std::vector<Value>& params) {
    connection_.client().guard([&] {
        if (lines_ && connection_.inTransaction()) {
            // This path skips bind, so the count is checked here: a batch copies each line into a
            // slot of exactly declared_.size() values.
            checkCount(params);
            connection_.hold(lines_, params);
            return;
        }
        // Bound before a transaction is asked for, so a parameter that is refused starts nothing.
        void* input = bind(params);
        TransactionUse transaction = connection_.useTransaction();
        // Rows a statement hands back without a cursor (RETURNING, a procedure's outputs) are dropped.
        std::vector<unsigned char> output(outputLength_);
        const bool hasOutput = !fields_.empty();
        (*handle_)->execute(&executeStatus_, transaction.get(), inputLayout_.metadata(), input,
                         hasOutput ? output_.get() : nullptr, hasOutput ? output.data() : nullptr);
        // Reached only when execute did not throw; after a failure the transaction is left to its
        // destructor.
        transaction.finish();
    });
}

std::unique_ptr<Cursor> FbStatement::open(const std::vector<Value>& params) {
    return connection_.client().guard([&] {
        void* input = bind(params);
        TransactionUse transaction = connection_.useTransaction();
        Status status(connection_.client().master);
        ResultSet rows(&connection_.client(), (*handle_)->openCursor(&status, transaction.get(), inputLayout_.metadata(),
                                                                 input, output_.get(), 0));
        // The transaction moves into the cursor instead of being finished here, since the rows can
        // be read only while it lasts.
        return std::make_unique<FbCursor>(connection_, fields_, outputLength_, std::move(transaction),
                                          std::move(rows));
    });
}

FbCursor::FbCursor(FbConnection& connection, const std::vector<Field>& fields, unsigned rowLength,
                   TransactionUse transaction, ResultSet rows)
    : connection_(connection), fields_(fields), transaction_(std::move(transaction)), rows_(std::move(rows)),
      row_(rowLength) {}

FbCursor::~FbCursor() {
    // Closed by hand, because members are destroyed only after this body has run, which would be
    // after the transaction was finished.
    rows_.reset();
    try {
        transaction_.finish();
    } catch (...) {
        // The transaction's own handle rolls it back; a destructor has no one to tell.
    }
}

bool FbCursor::fetch() {
    connection_.sendHeldLines();
    return connection_.client().guard([&] {
        Status status(connection_.client().master);
        onRow_ = rows_->fetchNext(&status, row_.data()) == Firebird::IStatus::RESULT_OK;
        return onRow_;
    });
}

Value FbCursor::value(int column) const {
    if (!onRow_)
        throw DriverError{ErrInvalidHandle, "No current row"};
    if (column < 0 || column >= static_cast<int>(fields_.size()))
        throw DriverError{ErrInvalidParam, "No such column"};
    const Field& field = fields_[static_cast<std::size_t>(column)];
    // A null blob has no id to open, so it falls through to decodeField, which returns the null
    // value.
    if (field.type == SQL_BLOB && !isNull(field, row_.data()))
        return readBlob(*reinterpret_cast<const ISC_QUAD*>(row_.data() + field.offset));
    return decodeField(field, row_.data(), connection_.client().util, connection_.trimChar());
}

std::string FbCursor::readBlob(ISC_QUAD id) const {
    connection_.sendHeldLines();
    const Client& client = connection_.client();
    const int kilobytes = connection_.blobKilobytes();
    // A negative setting means no limit. With 20 the limit is 20480 bytes, read as at most 16384
    // and then at most the 4096 left; with 0 nothing is read and the text is empty.
    const std::size_t limit =
        kilobytes >= 0 ? static_cast<std::size_t>(kilobytes) * 1024 : std::numeric_limits<std::size_t>::max();
    return client.guard([&] {
        Status status(client.master);
        Blob blob(&client, connection_.attachment()->openBlob(&status, transaction_.get(), &id, 0, nullptr));
        std::string bytes;
        char chunk[16384];
        while (bytes.size() < limit) {
            const auto wanted = static_cast<unsigned>(std::min(sizeof chunk, limit - bytes.size()));
            unsigned got = 0;
            // A segment longer than the chunk is not an end: its remainder comes with the next
            // call, so only RESULT_NO_DATA stops the loop.
            if (blob->getSegment(&status, wanted, chunk, &got) == Firebird::IStatus::RESULT_NO_DATA)
                break;
            bytes.append(chunk, got);
        }
        return bytes;
    });
}

}  // namespace dbxfb
