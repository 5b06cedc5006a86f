// The loaded client library and the plumbing every Firebird call needs: a status object,
// turning the client's failures into DriverError, and handles that end themselves.
#pragma once

#include "DriverApi.h"

#include <firebird/Interface.h>

#include <string>
#include <type_traits>
#include <utility>

namespace dbxfb {

using Firebird::ThrowStatusWrapper;

// One line of a message from the client library, or of one that quotes what the user wrote (a
// database location), in the program's text. The library writes UTF-8 (a file name as the system
// spells it, a system message in the user's language), but a line that quotes the program's own
// data (a key value in a constraint message) carries those bytes as they were sent: Big5 over a
// connection without a character set. Big5 text is almost never well-formed UTF-8, so a line
// that is converts, and any other stays as it is.
std::string programText(const std::string& line);

// A status for one run of calls; it throws Firebird::FbException on failure.
class Status {
public:
    explicit Status(Firebird::IMaster* master) : wrapper_(master->getStatus()) {}
    ~Status() { wrapper_.dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    ThrowStatusWrapper wrapper_;
};

struct Client {
    Firebird::IMaster* master = nullptr;
    Firebird::IUtil* util = nullptr;
    Firebird::IProvider* provider = nullptr;

    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client();

    dbxdrv::DriverError error(const Firebird::FbException& e) const;

    // Runs f, turning the client's failure into DriverError.
    template <class F>
    decltype(auto) guard(F&& f) const {
        try {
            return std::forward<F>(f)();
        } catch (const Firebird::FbException& e) {
            throw error(e);
        }
    }
};

// Owns one interface. Ending it (detach, rollback, free, close) releases it on success; when
// ending fails, or the owner gives up, the reference is only released. Without End, dropping the
// handle only releases the reference: for a shared interface someone else ends.
template <class T, auto End = nullptr>
class Handle {
public:
    Handle() = default;
    Handle(const Client* client, T* handle) : client_(client), handle_(handle) {}
    Handle(Handle&& other) noexcept : client_(other.client_), handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            client_ = other.client_;
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~Handle() { reset(); }

    T* get() const { return handle_; }
    T* operator->() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // The interface was ended by a call of the caller's own (commit): only forget it.
    void forget() { handle_ = nullptr; }

    void reset() noexcept {
        if (!handle_)
            return;
        T* handle = std::exchange(handle_, nullptr);
        if constexpr (std::is_null_pointer_v<decltype(End)>) {
            handle->release();
        } else {
            try {
                Status status(client_->master);
                End(handle, &status);
            } catch (...) {
                handle->release();
            }
        }
    }

private:
    const Client* client_ = nullptr;
    T* handle_ = nullptr;
};

inline void detach(Firebird::IAttachment* a, ThrowStatusWrapper* s) { a->detach(s); }
inline void rollback(Firebird::ITransaction* t, ThrowStatusWrapper* s) { t->rollback(s); }
inline void freeStatement(Firebird::IStatement* st, ThrowStatusWrapper* s) { st->free(s); }
inline void closeCursor(Firebird::IResultSet* r, ThrowStatusWrapper* s) { r->close(s); }
inline void closeBlob(Firebird::IBlob* b, ThrowStatusWrapper* s) { b->close(s); }

using Attachment = Handle<Firebird::IAttachment, detach>;
using TransactionHandle = Handle<Firebird::ITransaction, rollback>;
using StatementHandle = Handle<Firebird::IStatement, freeStatement>;
using ResultSet = Handle<Firebird::IResultSet, closeCursor>;
using Blob = Handle<Firebird::IBlob, closeBlob>;
using Metadata = Handle<Firebird::IMessageMetadata>;
using TransactionRef = Handle<Firebird::ITransaction>;

}  // namespace dbxfb
