// A connection to the database through a driver library, set up from a named connection
// profile. With LoadParamsOnConnect every open replaces Params by the profile's lines, so the
// stored parameters only say which keys the profile is expected to carry.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/DriverApi.h"
#include "runtime/Component.h"

namespace dbx {

enum TTransIsolationLevel : std::int32_t {
    xilREADCOMMITTED = dbxdrv::ReadCommitted,
    xilREPEATABLEREAD = dbxdrv::RepeatableRead,
    xilDIRTYREAD = dbxdrv::DirtyRead,
};

struct TTransactionDesc {
    std::int32_t TransactionID = 0;
    std::int32_t GlobalID = 0;
    std::int32_t IsolationLevel = xilREADCOMMITTED;
    std::int32_t CustomIsolation = 0;
};

class TCustomSQLDataSet;

class TSQLConnection : public rtl::Component {
public:
    TSQLConnection(rtl::Component* owner, std::string name);
    ~TSQLConnection() override;

    // Stored properties.
    std::string ConnectionName;
    std::string DriverName;
    std::string GetDriverFunc;
    std::string LibraryName;
    std::string VendorLib;
    bool LoadParamsOnConnect = false;
    bool LoginPrompt = true;
    bool KeepConnection = true;
    std::vector<std::string> Params;  // "key=value" lines
    void SetStoredConnected(bool connected) { storedConnected_ = connected; }

    bool Connected() const { return connection_ != nullptr; }
    void Open();
    void Close();
    void loaded() override;

    // Keys are found without regard to case; the first line with a key counts.
    std::optional<std::string> ParamValue(std::string_view key) const;
    int LocaleCode() const { return localeCode_; }
    const std::string& ConnectionsFile() const { return connectionsFile_; }

    // Each opens the connection first when it is closed.
    void StartTransaction(const TTransactionDesc& desc);
    void Commit(const TTransactionDesc& desc);
    void Rollback(const TTransactionDesc& desc);
    bool InTransaction() const;

    // For the datasets of this connection.
    dbxdrv::Connection& driverConnection();
    // Runs a statement that returns no rows; the last one stays prepared, so running the same
    // text again does not prepare it on the server again.
    void execute(const std::string& sql, const std::vector<dbxdrv::Value>& values);
    std::unique_ptr<dbxdrv::Statement> prepare(const std::string& sql);
    const std::vector<std::string>& primaryKey(const std::string& table);
    void attach(TCustomSQLDataSet* dataset);
    void detach(TCustomSQLDataSet* dataset);

    // Held for the length of every call that asks the server for work: connecting, preparing,
    // opening, fetching, executing, transactions. The connection serves one thread at a time: such
    // a call from a second thread while one is under way fails at once with "<name>: in use by
    // another thread" instead of racing it; calls nest on one thread. Closing and freeing are
    // not held, as they come only from the thread that owns the connection's datasets.
    class Use {
    public:
        explicit Use(TSQLConnection& connection);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        TSQLConnection& connection_;
    };

private:
    void loadProfile();
    void resolveDriver();
    void connect();

    std::string connectionsFile_;
    bool storedConnected_ = false;
    bool profileLoaded_ = false;
    int localeCode_ = 0;
    std::shared_ptr<dbxdrv::Driver> driver_;
    std::unique_ptr<dbxdrv::Connection> connection_;
    std::string preparedSql_;
    std::unique_ptr<dbxdrv::Statement> prepared_;
    std::map<std::string, std::vector<std::string>> primaryKeys_;
    std::vector<TCustomSQLDataSet*> datasets_;
    std::atomic<std::thread::id> user_{};
    int useDepth_ = 0;  // only the using thread touches it
};

}  // namespace dbx
