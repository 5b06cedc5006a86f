/*
 * Opens a server connection from a named profile and shares it among the attached datasets. Open
 * reads the profile into Params, takes the library names from the drivers file and connects.
 * Server work reaches the driver through driverConnection, which opens on demand, and holds a Use
 * so that a second thread fails instead of interleaving. The driver's objects depend on one
 * another, so Close releases them from the datasets' cursors down to the driver.
 */
#include "data/SQLConnection.h"

#include "data/DriverError.h"
#include "data/DriverLoader.h"
#include "data/RegistryFiles.h"
#include "data/SQLDataSet.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/IniFile.h"
#include "runtime/NumberText.h"
#include "runtime/Paths.h"

namespace dbx {

namespace {

bool isTrue(const std::string& value) { return rtl::equalsNoCase(value, "TRUE"); }

int wholeNumber(const std::string& text) {
    if (auto n = rtl::textToInt(text)) return *n;
    throw rtl::Exception(rtl::format("'%s' is not a valid integer value", text));
}

// An unknown or misspelt level falls back to read committed without an error.
int isolationLevel(const std::string& value) {
    if (rtl::equalsNoCase(value, "repeatableread")) return dbxdrv::RepeatableRead;
    if (rtl::equalsNoCase(value, "dirtyread")) return dbxdrv::DirtyRead;
    return dbxdrv::ReadCommitted;
}

dbxdrv::TransactionDesc toDriver(const TTransactionDesc& d) {
    return {d.TransactionID, d.GlobalID, d.IsolationLevel, d.CustomIsolation};
}

}  // namespace

TSQLConnection::TSQLConnection(rtl::Component* owner, std::string name)
    : rtl::Component(owner, std::move(name)), connectionsFile_(connectionRegistryFile()) {}

TSQLConnection::~TSQLConnection() {
    Close();
    // connectionDestroyed must not call detach, which would erase from the list this loop is
    // walking.
    for (auto* dataset : datasets_) dataset->connectionDestroyed();
}

void TSQLConnection::loaded() {
    if (storedConnected_) Open();
}

// Splits at the first '=', so a value may hold more of them. Only the key is trimmed: "Database =
// x" yields " x", and callers trim where blanks matter.
std::optional<std::string> TSQLConnection::ParamValue(std::string_view key) const {
    for (const auto& line : Params) {
        auto eq = line.find('=');
        if (eq != std::string::npos && rtl::equalsNoCase(rtl::trimBlanks(line.substr(0, eq)), key))
            return line.substr(eq + 1);
    }
    return std::nullopt;
}

void TSQLConnection::loadProfile() {
    if (!LoadParamsOnConnect || profileLoaded_) return;
    auto file = rtl::IniFile::load(connectionsFile_);
    if (!file)
        throw rtl::Exception(rtl::format("Driver/Connection Registry File '%s' not found", rtl::fullPath(connectionsFile_)));
    Params.clear();
    for (const auto& [key, value] : file->section(ConnectionName)) Params.push_back(key + "=" + value);
    profileLoaded_ = true;
}

void TSQLConnection::resolveDriver() {
    DriverName = ParamValue("DriverName").value_or("");
    if (DriverName.empty()) throw rtl::Exception("Missing DriverName property");
    auto drivers = rtl::IniFile::load(driverRegistryFile());
    auto entry = [&](const char* key) {
        // A missing drivers file reads as empty entries and ends in the "not Set" error below.
        return drivers ? drivers->value(DriverName, key).value_or("") : std::string();
    };
    LibraryName = entry("LibraryName");
    VendorLib = rtl::trimBlanks(entry("VendorLib"));
    GetDriverFunc = entry("GetDriverFunc");
    if (LibraryName.empty() || VendorLib.empty())
        throw rtl::Exception(rtl::format("%s: %s", name(), "DLL/Shared Library Name not Set"));
}

void TSQLConnection::connect() {
    auto param = [&](const char* key) { return ParamValue(key).value_or(""); };
    if (param("Database").empty()) throw rtl::Exception("Missing Database property");
    auto driver = loadDriver(LibraryName, GetDriverFunc, VendorLib, param("ErrorResourceFile"));

    dbxdrv::ConnectionOptions options;
    // An absent or empty key leaves the option as ConnectionOptions initialises it.
    auto set = [&](const char* key, auto apply) {
        if (std::string value = param(key); !value.empty()) apply(value);
    };
    set("RoleName", [&](const std::string& v) { options.roleName = v; });
    set("WaitOnLocks", [&](const std::string& v) { options.waitOnLocks = isTrue(v); });
    set("CommitRetain", [&](const std::string& v) { options.commitRetain = isTrue(v); });
    set("ServerCharSet", [&](const std::string& v) { options.serverCharSet = v; });
    set((DriverName + " TransIsolation").c_str(), [&](const std::string& v) { options.isolation = isolationLevel(v); });
    set("SQLDialect", [&](const std::string& v) { options.sqlDialect = wholeNumber(v); });
    set("Trim Char", [&](const std::string& v) { options.trimChar = isTrue(v); });
    localeCode_ = rtl::textToInt(param("LocaleCode"), true).value_or(0);

    // Built in locals and moved into the members last: if a step throws, connection_ stays null
    // and Connected() stays false.
    auto connection = driverCall([&] { return driver->createConnection(); });
    driverCall([&] {
        connection->connect(rtl::trimBlanks(param("Database")), param("User_Name"), param("Password"), options);
    });
    std::string blobSize = param("BlobSize");
    int blobKilobytes = blobSize.empty() ? -1 : wholeNumber(blobSize);
    driverCall([&] { connection->setBlobSize(blobKilobytes); });
    driver_ = std::move(driver);
    connection_ = std::move(connection);
}

TSQLConnection::Use::Use(TSQLConnection& connection) : connection_(connection) {
    std::thread::id idle;
    const std::thread::id self = std::this_thread::get_id();
    // A failed exchange puts the current holder into idle; if that is this thread, the call is
    // nested and goes on. A refused thread throws before touching useDepth_.
    if (!connection_.user_.compare_exchange_strong(idle, self) && idle != self)
        throw rtl::Exception(rtl::format("%s: in use by another thread", connection_.name()));
    ++connection_.useDepth_;
}

TSQLConnection::Use::~Use() {
    // When execute holds a Use and Open takes another, the depth goes 1, 2, 1, 0, and only 0 frees
    // the connection. The count drops before the store, since another thread may enter right after
    // it.
    if (--connection_.useDepth_ == 0) connection_.user_.store(std::thread::id());
}

void TSQLConnection::Open() {
    // Taken before Connected() is read, so two threads cannot both find the connection closed and
    // connect.
    Use use(*this);
    if (Connected()) return;
    loadProfile();
    resolveDriver();
    connect();
}

void TSQLConnection::Close() {
    if (!Connected()) return;
    // The datasets' cursors and statements go before the connection that made them, and the
    // connection before its driver. The key cache is emptied too, since the next open may reach
    // another database.
    for (auto* dataset : datasets_) dataset->Close();
    prepared_.reset();
    preparedSql_.clear();
    primaryKeys_.clear();
    connection_.reset();
    driver_.reset();
    profileLoaded_ = false;
}

dbxdrv::Connection& TSQLConnection::driverConnection() {
    Open();
    return *connection_;
}

void TSQLConnection::StartTransaction(const TTransactionDesc& desc) {
    Use use(*this);
    auto& c = driverConnection();
    driverCall([&] { c.startTransaction(toDriver(desc)); });
}

void TSQLConnection::Commit(const TTransactionDesc& desc) {
    Use use(*this);
    auto& c = driverConnection();
    driverCall([&] { c.commit(toDriver(desc)); });
}

void TSQLConnection::Rollback(const TTransactionDesc& desc) {
    Use use(*this);
    auto& c = driverConnection();
    driverCall([&] { c.rollback(toDriver(desc)); });
}

// Does not open the connection: a closed one has no transaction.
bool TSQLConnection::InTransaction() const { return connection_ && connection_->inTransaction(); }

void TSQLConnection::execute(const std::string& sql, const std::vector<dbxdrv::Value>& values) {
    Use use(*this);
    auto& c = driverConnection();
    if (!prepared_ || preparedSql_ != sql) {
        // Reset first, text stored last: if prepare throws, prepared_ is null and the next call
        // prepares again whatever preparedSql_ holds. Two texts run in turn are prepared every
        // time.
        prepared_.reset();
        prepared_ = driverCall([&] { return c.prepare(sql); });
        preparedSql_ = sql;
    }
    driverCall([&] { prepared_->execute(values); });
}

std::unique_ptr<dbxdrv::Statement> TSQLConnection::prepare(const std::string& sql) {
    Use use(*this);
    auto& c = driverConnection();
    return driverCall([&] { return c.prepare(sql); });
}

const std::vector<std::string>& TSQLConnection::primaryKey(const std::string& table) {
    Use use(*this);
    auto found = primaryKeys_.find(table);
    if (found == primaryKeys_.end()) {
        auto& c = driverConnection();
        // A failed lookup stores nothing. Map nodes do not move, so the returned reference holds
        // until Close.
        found = primaryKeys_.emplace(table, driverCall([&] { return c.primaryKey(table); })).first;
    }
    return found->second;
}

// The pointers are borrowed; a dataset detaches itself in its destructor.
void TSQLConnection::attach(TCustomSQLDataSet* dataset) { datasets_.push_back(dataset); }

void TSQLConnection::detach(TCustomSQLDataSet* dataset) { std::erase(datasets_, dataset); }

}  // namespace dbx
