/*
 * Stands in for a database driver and writes each connect, prepare, execution and transaction step
 * into one record that the tests read. The exported entry point creates a driver, which creates
 * connections, which create statements, and all of them write to the same record. A second entry
 * point with a higher interface version exists to be turned down. The record is not reset here, so
 * a test sees what earlier use in the same process left unless something outside clears it.
 */
#include "FakeDriver.h"

#include <cstdlib>

namespace {

fakedriver::Record record;

// Reports no parameters and no columns whatever the statement says. The values given to execute
// are recorded, while those given to open leave no trace.
class FakeStatement : public dbxdrv::Statement {
public:
    int parameterCount() const override { return 0; }
    const std::vector<dbxdrv::ColumnInfo>& columns() const override { return columns_; }
    void execute(const std::vector<dbxdrv::Value>& values) override { record.executed.push_back(values); }
    std::unique_ptr<dbxdrv::Cursor> open(const std::vector<dbxdrv::Value>&) override { return nullptr; }

private:
    std::vector<dbxdrv::ColumnInfo> columns_;
};

class FakeConnection : public dbxdrv::Connection {
public:
    void connect(const std::string& database, const std::string& user, const std::string& password,
                 const dbxdrv::ConnectionOptions& options) override {
        record.database = database;
        record.user = user;
        record.password = password;
        record.options = options;
        ++record.connects;
    }
    void setBlobSize(int kilobytes) override { record.blobSize = kilobytes; }
    void startTransaction(const dbxdrv::TransactionDesc& d) override {
        record.started.push_back(d);
        // The flag belongs to this connection, while the lists of transactions are shared by all
        // connections. inTransaction therefore answers for one connection even when the record
        // mixes several.
        active_ = true;
    }
    void commit(const dbxdrv::TransactionDesc& d) override {
        record.committed.push_back(d);
        active_ = false;
    }
    void rollback(const dbxdrv::TransactionDesc& d) override {
        record.rolledBack.push_back(d);
        active_ = false;
    }
    bool inTransaction() const override { return active_; }
    std::unique_ptr<dbxdrv::Statement> prepare(const std::string& sql) override {
        record.prepared.push_back(sql);
        return std::make_unique<FakeStatement>();
    }
    std::vector<std::string> primaryKey(const std::string&) override { return {}; }

private:
    bool active_ = false;
};

class FakeDriver : public dbxdrv::Driver {
public:
    std::unique_ptr<dbxdrv::Connection> createConnection() override { return std::make_unique<FakeConnection>(); }
};

}  // namespace

DBXDRV_ENTRY_POINT_MARKER(getSQLDriverINTERBASE);

extern "C" __attribute__((visibility("default"))) dbxdrv::Driver* getSQLDriverINTERBASE(
    const char* vendorLib, const char* errorResourceFile, bool* clientLoadFailed) {
    // Both names are copied into strings, so the caller may release them afterwards, but neither
    // may be null.
    record.vendorLib = vendorLib;
    record.errorResourceFile = errorResourceFile;
    ++record.driversLoaded;
    *clientLoadFailed = false;
    return new FakeDriver;
}

// An entry point of a later interface version, as a driver library left from another build
// carries it: the loader must refuse it without calling it.
extern "C" __attribute__((visibility("default"))) const std::int32_t getSQLDriverLATER_InterfaceVersion =
    dbxdrv::InterfaceVersion + 1;
// Aborting ends the whole test process, so a loader that calls this entry point cannot go
// unnoticed.
extern "C" __attribute__((visibility("default"))) dbxdrv::Driver* getSQLDriverLATER(const char*, const char*, bool*) {
    std::abort();
}

// The unmangled name is what lets dlsym find the function. The pointer refers to a static object
// and is valid as long as the library stays loaded.
extern "C" __attribute__((visibility("default"))) fakedriver::Record* fakeDriverRecord() { return &record; }
