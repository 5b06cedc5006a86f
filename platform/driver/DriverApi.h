// The narrow interface between the database access layer and a driver library.
//
// A driver is a shared library loaded at run time. It exports one C entry point (its name comes
// from the drivers file) of type GetDriverFunc. The entry point loads the client library it is
// given and hands back a driver object; everything after that goes through the classes below.
// Texts are bytes: the driver never converts the character set of data, the server does; only
// the client library's own messages are turned into the program's text (Big5).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dbxdrv {

// How a column arrives; the names the data layer shows for these are its own affair.
enum class ColumnType { String, SmallInt, Integer, LargeInt, Float, BCD, Date, Time, DateTime, Blob, Boolean, Unknown };

// An exact decimal: digits / 10^scale (scale >= 0).
struct Decimal {
    std::int64_t digits = 0;
    int scale = 0;
    bool operator==(const Decimal&) const = default;
};

// A value going to or coming from the server. Dates and times arrive as ISO text.
// std::int16_t is the 16-bit integer parameter; Int64 carries every integer column.
using Value = std::variant<std::monostate, std::string, double, std::int32_t, std::int16_t, std::int64_t, Decimal>;

struct ColumnInfo {
    std::string name;      // the column's alias as the server reports it
    std::string relation;  // the table it comes from, empty for an expression
    ColumnType type = ColumnType::Unknown;
    int size = 0;          // declared length in bytes for text
    int scale = 0;         // digits after the point for BCD
};

// A failure inside the driver. code is one of DriverErrorCode (0: none, the server spoke);
// message is the server's or the client library's text (may be empty).
struct DriverError {
    int code = 0;
    std::string message;
};

enum DriverErrorCode : int {
    NoDriverError = 0,
    ErrNoMemory = 1,
    ErrInvalidHandle = 3,
    ErrNotSupported = 5,
    ErrInvalidParam = 7,
    ErrDuplicateTransaction = 16,
    ErrNoTransaction = 15,
};

// Isolation levels as the data layer numbers them.
enum Isolation : int { ReadCommitted = 0, RepeatableRead = 1, DirtyRead = 2 };

struct TransactionDesc {
    std::int32_t transactionId = 0;
    std::int32_t globalId = 0;
    std::int32_t isolationLevel = ReadCommitted;
    std::int32_t customIsolation = 0;
};

// Rows of an open select, fetched forward only. Once the started transaction it was opened in
// ends, every further call fails with a DriverError.
class Cursor {
public:
    virtual ~Cursor() = default;
    // Moves to the next row; false once there is none.
    virtual bool fetch() = 0;
    // The current row's value of column i (monostate for NULL).
    virtual Value value(int column) const = 0;
};

// A prepared statement. It can be executed or opened any number of times; every call binds all
// of its parameters afresh from the values given, each with the value's own type.
class Statement {
public:
    virtual ~Statement() = default;
    virtual int parameterCount() const = 0;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Runs a statement that returns no rows. An insert run inside a started transaction may be
    // held and sent with the lines after it; its failure then surfaces at the call that sends it
    // (a later one of this connection's, or the commit), as the insert's own error.
    virtual void execute(const std::vector<Value>& params) = 0;
    // Runs a select. The statement must outlive the cursor, and has one cursor at a time.
    virtual std::unique_ptr<Cursor> open(const std::vector<Value>& params) = 0;
};

// Connection options, applied before connect. An option left unset keeps the driver's default.
struct ConnectionOptions {
    std::optional<std::string> roleName;
    std::optional<bool> waitOnLocks;
    std::optional<bool> commitRetain;
    std::optional<std::string> serverCharSet;  // empty: no character set named, bytes unchanged
    std::optional<int> isolation;              // for statements run outside a started transaction
    std::optional<int> sqlDialect;
    std::optional<bool> trimChar;              // trim trailing blanks of fixed-length text
};

// One attachment. Statements run while no transaction was started are committed as soon as they
// complete (a select's when its cursor closes).
// With commitRetain, commit() commits the work and ends the transaction for the caller just the
// same (inTransaction() is false); only cursors open in it go on reading, until the next
// startTransaction(). A rollback() ends the transaction even when it fails; a failed commit()
// leaves it started, to be rolled back.
class Connection {
public:
    virtual ~Connection() = default;
    virtual void connect(const std::string& database, const std::string& user, const std::string& password,
                         const ConnectionOptions& options) = 0;
    virtual void setBlobSize(int kilobytes) = 0;  // -1: whole blobs
    virtual void startTransaction(const TransactionDesc& desc) = 0;
    virtual void commit(const TransactionDesc& desc) = 0;
    virtual void rollback(const TransactionDesc& desc) = 0;
    virtual bool inTransaction() const = 0;
    virtual std::unique_ptr<Statement> prepare(const std::string& sql) = 0;
    // The primary key's columns of a table, in key order; empty when it has none.
    virtual std::vector<std::string> primaryKey(const std::string& table) = 0;
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual std::unique_ptr<Connection> createConnection() = 0;
};

// The entry point. Loads vendorLib; on failure returns null and sets *clientLoadFailed.
// The caller owns the driver; the library stays loaded while the driver lives.
extern "C" {
using GetDriverFunc = Driver* (*)(const char* vendorLib, const char* errorResourceFile, bool* clientLoadFailed);
}

// The version of this interface. Beside each entry point a driver exports a marker holding the
// version it was built for (DBXDRV_ENTRY_POINT_MARKER); the loader calls an entry point only when
// its marker is there and matches. Any other function called as an entry point (the client
// library's own, from a drivers file that mixes the two up) would crash the program.
inline constexpr std::int32_t InterfaceVersion = 1;
inline std::string entryPointMarker(const std::string& entryPoint) { return entryPoint + "_InterfaceVersion"; }

}  // namespace dbxdrv

// Defines the marker of an entry point; entryPointMarker() names the same symbol.
#define DBXDRV_ENTRY_POINT_MARKER(entryPoint)                                                      \
    extern "C" __attribute__((visibility("default"))) const std::int32_t entryPoint##_InterfaceVersion = \
        ::dbxdrv::InterfaceVersion
