#include "FbConnection.h"

#include <chrono>

#include "FbStatement.h"
#include "Location.h"
#include "ProgramSignals.h"

namespace dbxfb {

using namespace dbxdrv;

namespace {

struct DisposeBuilder {
    void operator()(Firebird::IXpbBuilder* builder) const { builder->dispose(); }
};

bool isSet(const std::optional<std::string>& option) { return option && !option->empty(); }

// How long an attachment waits for a server that accepted the connection but does not answer;
// the client library's own default is three minutes.
constexpr auto kConnectTimeout = std::chrono::seconds(30);

// The client library reports a silent server as "connection rejected by remote interface", the
// same as one that turned the connection down: only the time taken tells them apart.
bool serverDidNotAnswer(const Firebird::FbException& e, std::chrono::steady_clock::duration waited) {
    const ISC_STATUS* errors = e.getStatus()->getErrors();
    return errors[0] == isc_arg_gds && errors[1] == isc_connect_reject &&
           waited >= kConnectTimeout - std::chrono::seconds(1);
}

}  // namespace

void TransactionUse::finish() {
    if (!implicit_)
        return;
    Status status(client_->master);
    implicit_->commit(&status);
    implicit_.forget();
}

void FbConnection::connect(const std::string& database, const std::string& user, const std::string& password,
                           const ConnectionOptions& options) {
    dropHeldLines();
    started_.reset();
    retained_.reset();
    attachment_.reset();
    checkLocation(database);
    ProgramSignals keep;
    const auto began = std::chrono::steady_clock::now();
    try {
        Status status(client_->master);
        std::unique_ptr<Firebird::IXpbBuilder, DisposeBuilder> dpb(
            client_->util->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(&status, isc_dpb_user_name, user.c_str());
        dpb->insertString(&status, isc_dpb_password, password.c_str());
        if (isSet(options.roleName))
            dpb->insertString(&status, isc_dpb_sql_role_name, options.roleName->c_str());
        // Without lc_ctype the attachment is NONE: text bytes pass through unchanged.
        if (isSet(options.serverCharSet))
            dpb->insertString(&status, isc_dpb_lc_ctype, options.serverCharSet->c_str());
        if (options.sqlDialect)
            dpb->insertInt(&status, isc_dpb_sql_dialect, *options.sqlDialect);
        dpb->insertInt(&status, isc_dpb_connect_timeout, static_cast<int>(kConnectTimeout.count()));
        attachment_ = Attachment(client_.get(), client_->provider->attachDatabase(&status, database.c_str(),
                                                                                 dpb->getBufferLength(&status),
                                                                                 dpb->getBuffer(&status)));
    } catch (const Firebird::FbException& e) {
        if (serverDidNotAnswer(e, std::chrono::steady_clock::now() - began)) {
            throw DriverError{NoDriverError, "The server of \"" + programText(database) + "\" did not answer within " +
                                                 std::to_string(kConnectTimeout.count()) + " seconds"};
        }
        throw client_->error(e);
    }
    options_ = options;
    onServer_ = isOnServer(database);
}

Firebird::IAttachment* FbConnection::attachment() const {
    if (!attachment_)
        throw DriverError{ErrInvalidHandle, "Not connected"};
    return attachment_.get();
}

unsigned FbConnection::textCharset() const {
    return isSet(options_.serverCharSet) ? CharsetDynamic : CharsetNone;
}

TransactionHandle FbConnection::start(int isolation) {
    std::vector<unsigned char> tpb{isc_tpb_version3, isc_tpb_write};
    if (isolation == RepeatableRead) {
        tpb.push_back(isc_tpb_concurrency);
    } else {
        // Firebird has no dirty read; read committed is the nearest it offers.
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back(isc_tpb_rec_version);
    }
    tpb.push_back(options_.waitOnLocks.value_or(true) ? isc_tpb_wait : isc_tpb_nowait);
    Firebird::IAttachment* a = attachment();
    return client_->guard([&] {
        Status status(client_->master);
        return TransactionHandle(client_.get(),
                                 a->startTransaction(&status, static_cast<unsigned>(tpb.size()), tpb.data()));
    });
}

TransactionUse FbConnection::useTransaction() {
    sendHeldLines();
    if (started_)
        return TransactionUse(*client_, started_.get());
    return TransactionUse(*client_, start(options_.isolation.value_or(ReadCommitted)));
}

void FbConnection::hold(const std::shared_ptr<LineBatch>& lines, const std::vector<Value>& values) {
    if (held_ != lines) sendHeldLines();
    const bool full = lines->add(values, textCharset());
    held_ = lines;
    if (full) sendHeldLines();
}

void FbConnection::sendHeldLines() {
    if (!held_) return;
    std::shared_ptr<LineBatch> lines = std::move(held_);  // nothing is sent twice
    // The first failure is the one a commit repeats.
    try {
        client_->guard([&] { lines->send(attachment(), requireStarted(), textCharset()); });
    } catch (const DriverError& e) {
        if (!heldFailure_) heldFailure_ = e;
        throw;
    } catch (...) {
        if (!heldFailure_) heldFailure_ = DriverError{ErrNoMemory, "Lines held for the server were not sent"};
        throw;
    }
}

void FbConnection::dropHeldLines() {
    heldFailure_.reset();
    if (!held_) return;
    held_->drop();
    held_.reset();
}

void FbConnection::endRetained() {
    if (!retained_)
        return;
    // Whatever the outcome, the slot is free again: a failure here must not block every later start.
    TransactionHandle retained = std::move(retained_);
    client_->guard([&] {
        Status status(client_->master);
        retained->commit(&status);
        retained.forget();
    });
}

void FbConnection::startTransaction(const TransactionDesc& desc) {
    if (started_)
        throw DriverError{ErrDuplicateTransaction, "A transaction is already active"};
    // It holds no work of its own any more (a retaining commit committed it), so a real commit
    // loses nothing; the new transaction gets the isolation asked for now, not the old one's.
    endRetained();
    started_ = start(desc.isolationLevel);
}

Firebird::ITransaction* FbConnection::requireStarted() const {
    if (!started_)
        throw DriverError{ErrNoTransaction, "No active transaction"};
    return started_.get();
}

void FbConnection::commit(const TransactionDesc&) {
    Firebird::ITransaction* transaction = requireStarted();
    // A line that fails here, or failed before, fails the commit; the transaction stays started,
    // to be rolled back.
    sendHeldLines();
    if (heldFailure_) throw *heldFailure_;
    client_->guard([&] {
        Status status(client_->master);
        // On failure the transaction stays started, so that the caller can still roll it back.
        if (options_.commitRetain.value_or(false)) {
            transaction->commitRetaining(&status);
            retained_ = std::move(started_);
        } else {
            transaction->commit(&status);
            started_.forget();
        }
    });
}

void FbConnection::rollback(const TransactionDesc&) {
    requireStarted();
    dropHeldLines();
    // A rollback that fails (a lost connection) still ends the transaction as far as this
    // connection is concerned: nothing more can be done with it, and keeping it would make every
    // later start fail with "already active" instead of the real error. The handle's own end
    // tries once more and otherwise only releases it.
    TransactionHandle transaction = std::move(started_);
    client_->guard([&] {
        Status status(client_->master);
        transaction->rollback(&status);
        transaction.forget();
    });
}

std::unique_ptr<Statement> FbConnection::prepare(const std::string& sql) {
    Firebird::IAttachment* a = attachment();
    return client_->guard([&] {
        TransactionUse transaction = useTransaction();
        Status status(client_->master);
        StatementHandle handle(client_.get(),
                               a->prepare(&status, transaction.get(), static_cast<unsigned>(sql.size()), sql.c_str(),
                                          static_cast<unsigned>(dialect()),
                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        transaction.finish();
        return std::make_unique<FbStatement>(*this, std::move(handle), sql);
    });
}

std::vector<std::string> FbConnection::primaryKey(const std::string& table) {
    auto statement = prepare(
        "select s.rdb$field_name from rdb$relation_constraints c"
        " join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name"
        " where c.rdb$relation_name = ? and c.rdb$constraint_type = 'PRIMARY KEY'"
        " order by s.rdb$field_position");
    std::vector<std::string> columns;
    auto cursor = statement->open({table});
    while (cursor->fetch()) {
        auto name = std::get<std::string>(cursor->value(0));
        name.erase(name.find_last_not_of(' ') + 1);
        columns.push_back(std::move(name));
    }
    return columns;
}

}  // namespace dbxfb
