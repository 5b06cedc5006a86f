#pragma once

#include "FbClient.h"
#include "FbLineBatch.h"

#include <memory>
#include <optional>

namespace dbxfb {

// The transaction one statement runs in: the connection's started one, or an implicit one of its
// own that finish() commits; if finish() never runs, it rolls back.
// A started transaction is shared, not borrowed: the connection may end it while a cursor is still
// open in it, and ending a transaction gives up the ender's reference only. Holding one of our own
// keeps the interface alive, so the cursor's later calls get the client's "invalid handle" error
// instead of touching freed memory.
class TransactionUse {
public:
    TransactionUse(const Client& client, Firebird::ITransaction* started) : shared_(&client, started) {
        started->addRef();
    }
    TransactionUse(const Client& client, TransactionHandle implicit)
        : client_(&client), implicit_(std::move(implicit)) {}

    Firebird::ITransaction* get() const { return implicit_ ? implicit_.get() : shared_.get(); }
    void finish();

private:
    TransactionRef shared_;
    const Client* client_ = nullptr;
    TransactionHandle implicit_;
};

class FbConnection final : public dbxdrv::Connection {
public:
    explicit FbConnection(std::shared_ptr<const Client> client) : client_(std::move(client)) {}

    void connect(const std::string& database, const std::string& user, const std::string& password,
                 const dbxdrv::ConnectionOptions& options) override;
    void setBlobSize(int kilobytes) override { blobKilobytes_ = kilobytes; }
    void startTransaction(const dbxdrv::TransactionDesc& desc) override;
    void commit(const dbxdrv::TransactionDesc& desc) override;
    void rollback(const dbxdrv::TransactionDesc& desc) override;
    bool inTransaction() const override { return static_cast<bool>(started_); }
    std::unique_ptr<dbxdrv::Statement> prepare(const std::string& sql) override;
    std::vector<std::string> primaryKey(const std::string& table) override;

    // What statements of this connection need.
    const Client& client() const { return *client_; }
    Firebird::IAttachment* attachment() const;
    // The transaction for the next statement; lines held for sending go first.
    TransactionUse useTransaction();
    // Holds a line of an insert run in the started transaction, after sending the lines held of
    // any other; sends them when a block's worth is held.
    void hold(const std::shared_ptr<LineBatch>& lines, const std::vector<dbxdrv::Value>& values);
    // Whatever else the connection does next must find the lines run before it.
    void sendHeldLines();
    int dialect() const { return options_.sqlDialect.value_or(3); }
    // Every call to a server waits for a round trip; the embedded engine answers at once.
    bool onServer() const { return onServer_; }
    unsigned textCharset() const;
    bool trimChar() const { return options_.trimChar.value_or(false); }
    int blobKilobytes() const { return blobKilobytes_; }

private:
    TransactionHandle start(int isolation);
    void endRetained();
    void dropHeldLines();
    Firebird::ITransaction* requireStarted() const;

    std::shared_ptr<const Client> client_;  // first: outlives every handle below
    dbxdrv::ConnectionOptions options_;
    int blobKilobytes_ = -1;
    bool onServer_ = false;
    Attachment attachment_;
    // Both after the attachment: they end before it detaches.
    TransactionHandle started_;
    // What a retaining commit leaves behind: its work is committed, but the server keeps the
    // transaction (and the cursors open in it) until it is ended for real. It is not "in a
    // transaction" any more; the next start ends it first.
    TransactionHandle retained_;
    std::shared_ptr<LineBatch> held_;  // last: its statements are freed before the attachment ends
    // A held line that failed: the lines after it were reported run but never were, so the
    // transaction can only be rolled back.
    std::optional<dbxdrv::DriverError> heldFailure_;
};

}  // namespace dbxfb
