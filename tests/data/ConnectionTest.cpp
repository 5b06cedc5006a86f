// Opening a connection from the profile: every failure with the message a user sees, the
// profile replacing the stored parameters, and each key reaching the driver as it should.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "FakeSession.h"
#include "StoredConnection.h"
#include "support/TestDatabase.h"
#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "runtime/Exception.h"

namespace {

using datatest::openError;
using datatest::storedConnection;
using testsupport::TestDatabase;
using Lines = std::vector<std::pair<std::string, std::string>>;

// Writes a profile into files, creates a connection from them, opens it and compares the error
// text, or what reached the driver, with the expected value. Cases derive their profile from a
// working one through with and without, which take the lines by value and so leave the base list
// untouched. The order counts: files first, then storedConnection, then the open, because the path
// of the connections file is settled when the connection is created. ConnectionFailure works on an
// embedded database, the ConnectionServer tests need a private server, and ProfileKeys puts a
// recording driver in place of the real one.
Lines with(Lines lines, const std::string& key, const std::string& value) {
    for (auto& [k, v] : lines)
        if (k == key) {
            // Replaces the value of the first line with this key and keeps its place. An empty
            // value stays in the list as a line, which is a different case from a key that is not
            // there.
            v = value;
            return lines;
        }
    // A key the list lacks is added at the end, so the same call serves to override a key and to
    // introduce one.
    lines.emplace_back(key, value);
    return lines;
}

// Removes each line with this key from its own copy of the list. A key that is not in the list
// changes nothing.
Lines without(Lines lines, const std::string& key) {
    std::erase_if(lines, [&](const auto& l) { return l.first == key; });
    return lines;
}

// Replaces the whole drivers file. It has to follow writeProfile, which puts the standard file in
// place. The stream is a temporary and closes at the end of the statement, so the text is on disk
// before a connection reads it.
void rewriteDrivers(const testsupport::ProfileFiles& files, const std::string& text) {
    std::ofstream(files.driversFile, std::ios::trunc) << text;
}

// Gives each test a database of its own and, in good_, the profile that opens it. The profile is
// only a list of lines until a test hands it to writeProfile.
class ConnectionFailure : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = std::make_unique<TestDatabase>(TestDatabase::create(TestDatabase::Engine::Embedded, false));
        good_ = testsupport::standardProfile(*db_);
    }
    // Held by the fixture, so the database object outlives the connections that are local to a
    // test body.
    std::unique_ptr<TestDatabase> db_;
    Lines good_;
};

// Each row departs from the working setup in one of the two files, the profile or the drivers
// file, so the message can be pinned to the step that stumbled over it. The text is compared
// whole.
TEST_F(ConnectionFailure, EachStepReportsItsOwnMessage) {
    struct Case {
        const char* what;
        Lines profile;
        std::string drivers;  // empty: the standard drivers file
        std::string expected;
    };
    // A std::string, so that the literals in the table can be joined to it with +.
    const std::string dbxfb = DBXFB_PATH;
    const Case cases[] = {
        {"profile without DriverName", without(good_, "DriverName"), "", "Missing DriverName property"},
        {"empty DriverName", with(good_, "DriverName", ""), "", "Missing DriverName property"},
        {"driver without section", with(good_, "DriverName", "Oracle"), "",
         "SQLConnection1: DLL/Shared Library Name not Set"},
        {"section without VendorLib", good_, "[Interbase]\nLibraryName=" + dbxfb + "\nGetDriverFunc=x\n",
         "SQLConnection1: DLL/Shared Library Name not Set"},
        {"section without LibraryName", good_, "[Interbase]\nVendorLib=libfbclient.so.2\n",
         "SQLConnection1: DLL/Shared Library Name not Set"},
        {"no Database", without(good_, "Database"), "", "Missing Database property"},
        {"driver library missing", good_,
         "[Interbase]\nLibraryName=libnothere.so\nGetDriverFunc=getSQLDriverINTERBASE\nVendorLib=libfbclient.so.2\n",
         "Unable to Load libnothere.so"},
        {"entry point missing", good_,
         "[Interbase]\nLibraryName=" + dbxfb + "\nGetDriverFunc=getNothing\nVendorLib=libfbclient.so.2\n",
         "Unable to Find Procedure getNothing"},
        {"driver and client library mixed up", good_,
         "[Interbase]\nLibraryName=libfbclient.so.2\nGetDriverFunc=fb_get_master_interface\nVendorLib=" + dbxfb + "\n",
         "'fb_get_master_interface' in libfbclient.so.2 is not a driver entry point"},
        {"a driver's other export named as its entry point", good_,
         "[Interbase]\nLibraryName=" + dbxfb +
             "\nGetDriverFunc=getSQLDriverINTERBASE_InterfaceVersion\nVendorLib=libfbclient.so.2\n",
         "'getSQLDriverINTERBASE_InterfaceVersion' in " + dbxfb + " is not a driver entry point"},
        {"driver of another interface version", good_,
         std::string("[Interbase]\nLibraryName=") + DBXFAKE_PATH +
             "\nGetDriverFunc=getSQLDriverLATER\nVendorLib=libfbclient.so.2\n",
         std::string("'getSQLDriverLATER' in ") + DBXFAKE_PATH +
             " is a driver entry point of interface version 2; this program needs version 1"},
        {"client library missing", good_,
         "[Interbase]\nLibraryName=" + dbxfb + "\nGetDriverFunc=getSQLDriverINTERBASE\nVendorLib=libnoclient.so.9\n",
         "Unable to Load libnoclient.so.9"},
        {"dialect not a number", with(good_, "SQLDialect", "three"), "", "'three' is not a valid integer value"},
        {"blob size not a number", with(good_, "BlobSize", "1.5"), "", "'1.5' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, which also undoes the drivers file that the case before may
        // have left.
        auto files = testsupport::writeProfile(c.profile);
        if (!c.drivers.empty()) rewriteDrivers(files, c.drivers);
        // A fresh connection for each case: one whose open failed keeps the profile lines it has
        // read and would try the next case with the old ones.
        auto connection = storedConnection();
        // openError gives "(opened)" when the open succeeds, so a case that unexpectedly works
        // fails here as well.
        EXPECT_EQ(openError(*connection), c.expected);
    }
}

// Covers states that a list of profile lines can't express: a section that is absent or empty, and
// a file that is gone. Each case therefore alters the files after a good profile was written.
TEST_F(ConnectionFailure, MissingPiecesOfTheFiles) {
    struct Case {
        const char* what;
        std::function<void(const testsupport::ProfileFiles&)> alter;
        std::string expected;
    };
    // Returns a function that rewrites the connections file later, when its case runs. It captures
    // the text by value, because the string built from the literal in the table no longer exists
    // by then.
    auto writeConnections = [](const std::string& text) {
        return [text](const testsupport::ProfileFiles& f) { std::ofstream(f.connectionsFile, std::ios::trunc) << text; };
    };
    // The section Other holds a usable DriverName in both cases, so a reader that ran on into the
    // neighbouring section would not report the name as missing.
    const Case cases[] = {
        {"no section Tanvor", writeConnections("[Other]\nDriverName=Interbase\nDatabase=x.fdb\n"),
         "Missing DriverName property"},
        {"an empty section Tanvor", writeConnections("[Tanvor]\n[Other]\nDriverName=Interbase\n"),
         "Missing DriverName property"},
        {"no drivers file", [](const testsupport::ProfileFiles& f) { std::filesystem::remove(f.driversFile); },
         "SQLConnection1: DLL/Shared Library Name not Set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto files = testsupport::writeProfile(good_);
        c.alter(files);
        auto connection = storedConnection();
        EXPECT_EQ(openError(*connection), c.expected);
    }
}

// The file is already gone when the connection is created. That step goes through, and the open is
// what reports the path.
TEST_F(ConnectionFailure, MissingConnectionsFileNamesItsFullPath) {
    auto files = testsupport::writeProfile(good_);
    std::filesystem::remove(files.connectionsFile);
    auto connection = storedConnection();
    EXPECT_EQ(openError(*connection), "Driver/Connection Registry File '" + files.connectionsFile + "' not found");
}

TEST_F(ConnectionFailure, WithoutASettingTheProgramFolderIsLookedIn) {
    // The folder comes from the running program itself: a test program at /build/tests/run gives
    // /build/tests/dbxconnections.ini. The test relies on no such file lying there.
    const std::string expected =
        std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/dbxconnections.ini";
    const std::pair<const char*, std::function<void(const testsupport::ProfileFiles&)>> cases[] = {
        {"no settings file", [](const testsupport::ProfileFiles& f) { std::filesystem::remove(f.settingsFile); }},
        {"an empty value",
         [](const testsupport::ProfileFiles& f) {
             // Keeps the drivers setting intact and empties the connections setting, so the
             // fallback to the program folder comes from the empty value alone.
             std::ofstream(f.settingsFile, std::ios::trunc)
                 << "[Registry]\nConnection Registry File=\nDriver Registry File=" << f.driversFile << "\n";
         }},
    };
    for (const auto& [what, alter] : cases) {
        SCOPED_TRACE(what);
        // The alteration has to happen before storedConnection, which settles where the
        // connections file is looked for.
        alter(testsupport::writeProfile(good_));
        auto connection = storedConnection();
        EXPECT_EQ(openError(*connection), "Driver/Connection Registry File '" + expected + "' not found");
    }
}

TEST_F(ConnectionFailure, ConnectionsFileIsSettledWhenTheComponentIsCreated) {
    auto files = testsupport::writeProfile(good_);
    auto connection = storedConnection();
    // This profile has no Database line, so an open that followed it would report "Missing
    // Database property". The expected "(opened)" shows that the file known at creation is used.
    testsupport::writeProfile(without(good_, "Database"));  // a later settings file
    EXPECT_EQ(openError(*connection), "(opened)");
}

TEST(ConnectionServer, RefusalsCarryTheServerMessageButNeverThePassword) {
    if (!testsupport::serverAvailable()) GTEST_SKIP() << "no private server (run through tools/test.sh)";
    auto db = TestDatabase::create(TestDatabase::Engine::Server, false);
    auto good = testsupport::standardProfile(db);
    std::string port = db.location().substr(db.location().find('/') + 1);
    port = port.substr(0, port.find(':'));
    struct Case {
        const char* what;
        Lines profile;
        const char* mentions;
    };
    // The row with the missing database keeps the host and port of the running server, so that
    // server does the refusing. The unreachable one changes the port to 1, where no server is
    // expected.
    const Case cases[] = {
        {"wrong password", with(good, "Password", "wrong-Pa55word"), "password"},
        {"no user and no password", without(without(good, "User_Name"), "Password"), "password"},
        {"database missing", with(good, "Database", "127.0.0.1/" + port + ":/nowhere/none.fdb"), "/nowhere/none.fdb"},
        {"server unreachable", with(good, "Database", "127.0.0.1/1:/tmp/x.fdb"), "127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeProfile(c.profile);
        auto connection = storedConnection();
        std::string message = openError(*connection);
        // rfind with position 0 matches at the start of the text or not at all, so this checks for
        // a prefix. The rest of the message is the server's wording and is searched for a fragment
        // only.
        EXPECT_EQ(message.rfind("SQL Server Error: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        // Neither the password that was tried nor the one that is valid may appear, whichever case
        // is running.
        EXPECT_EQ(message.find("wrong-Pa55word"), std::string::npos);
        EXPECT_EQ(message.find(db.password()), std::string::npos);
    }
}

// Asks the server who is logged in, so the login is proved by the session itself and not just by
// the parameters the connection holds.
TEST(ConnectionServer, TheProfileReplacesTheStoredLogin) {
    if (!testsupport::serverAvailable()) GTEST_SKIP() << "no private server (run through tools/test.sh)";
    auto db = TestDatabase::create(TestDatabase::Engine::Server, false);
    testsupport::writeProfile(testsupport::standardProfile(db));
    auto connection = storedConnection();
    connection->Open();
    EXPECT_TRUE(connection->Connected());
    EXPECT_EQ(connection->ParamValue("Password"), db.password());
    // Declared after the connection and so destroyed before it, while the raw pointer handed over
    // on the next line is still good.
    dbx::TSQLQuery query(nullptr, "q");
    query.SetSQLConnection(connection.get());
    query.SQL().Add("select current_user from rdb$database");
    query.Open();
    EXPECT_EQ(query.Fields(0).AsString(), "SYSDBA");
}

// What each key of the profile hands the driver, seen through a driver that records it.
class ProfileKeys : public ::testing::Test {
protected:
    // A shared library is loaded once in a process, so the record fetched here is the same one the
    // driver fills when the data layer loads it.
    void SetUp() override {
        fake_ = dlopen(DBXFAKE_PATH, RTLD_NOW);
        ASSERT_NE(fake_, nullptr);
        // The record belongs to the library and can outlive a test while the library stays loaded.
        // The line below therefore clears it, or counts such as connects would carry over.
        record_ = reinterpret_cast<fakedriver::RecordFunc>(dlsym(fake_, "fakeDriverRecord"))();
        *record_ = {};
    }
    void TearDown() override { dlclose(fake_); }

    // Opens a connection on the recording driver and returns the record. There is one record, so a
    // reference from an earlier call shows the values of the latest open: check the first result
    // before opening again.
    fakedriver::Record& open(const Lines& profile) {
        auto files = testsupport::writeProfile(profile);
        rewriteDrivers(files, fakedriver::fakeDriversFile());
        connection_ = storedConnection();
        connection_->Open();
        return *record_;
    }

    // The blanks around the Database value are deliberate: the login test expects the driver to
    // receive "db.fdb" without them.
    Lines base_ = {{"DriverName", "Fake"}, {"Database", " db.fdb "}, {"User_Name", "alice"}, {"Password", "s3cret"}};
    void* fake_ = nullptr;
    fakedriver::Record* record_ = nullptr;
    std::unique_ptr<dbx::TSQLConnection> connection_;
};

TEST_F(ProfileKeys, LoginComesFromTheProfileAlone) {
    auto& r = open(base_);
    EXPECT_EQ(r.database, "db.fdb");
    EXPECT_EQ(r.user, "alice");
    EXPECT_EQ(r.password, "s3cret");
    // User and password missing from the profile reach the driver as empty strings, while the
    // parameter itself is gone from the connection. A stored login does not step in for them.
    auto& empty = open({{"DriverName", "Fake"}, {"Database", "db.fdb"}});
    EXPECT_EQ(empty.user, "");
    EXPECT_EQ(empty.password, "");
    EXPECT_EQ(connection_->ParamValue("User_Name"), std::nullopt);
}

TEST_F(ProfileKeys, IsolationInAnyLetterCase) {
    // Letter case is ignored, and a name that is neither of the two special ones counts as level
    // 0: "serializable" gives 0 as "ReadCommited" does. An empty value is no level, the same as a
    // missing key.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"repeatableread", 1}, {"RepeatableRead", 1}, {"REPEATABLEREAD", 1}, {"dirtyread", 2},
        {"DirtyRead", 2},      {"ReadCommited", 0},   {"serializable", 0},   {"", std::nullopt},
    };
    for (const auto& [value, level] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(open(with(base_, "Fake TransIsolation", value)).options.isolation, level);
    }
    EXPECT_EQ(open(base_).options.isolation, std::nullopt);
}

TEST_F(ProfileKeys, SwitchesAndNumbers) {
    // Each with wraps the list before it, so the profile is base_ plus eight keys. The blanks
    // around the dialect check that the number is read without them.
    auto& r = open(with(with(with(with(with(with(with(with(base_, "WaitOnLocks", "true"), "CommitRetain", "False"),
                                                   "Trim Char", "yes"),
                                              "SQLDialect", " 1 "),
                                         "RoleName", "CLERK"),
                                    "ServerCharSet", "BIG_5"),
                               "BlobSize", "200"),
                          "ErrorResourceFile", "errors.msg"));
    EXPECT_EQ(r.options.waitOnLocks, true);
    EXPECT_EQ(r.options.commitRetain, false);
    EXPECT_EQ(r.options.trimChar, false);  // only "TRUE" in any case switches on
    EXPECT_EQ(r.options.sqlDialect, 1);
    EXPECT_EQ(r.options.roleName, "CLERK");
    EXPECT_EQ(r.options.serverCharSet, "BIG_5");
    EXPECT_EQ(r.blobSize, 200);
    EXPECT_EQ(r.errorResourceFile, "errors.msg");
    EXPECT_EQ(r.vendorLib, "libfake.so");

    // With the keys absent the options stay without a value, which differs from false: "yes" above
    // counts as a switch turned off, a missing line as one not set. The blob size shows -1
    // instead.
    auto& unset = open(base_);
    EXPECT_EQ(unset.options.waitOnLocks, std::nullopt);
    EXPECT_EQ(unset.options.commitRetain, std::nullopt);
    EXPECT_EQ(unset.options.trimChar, std::nullopt);
    EXPECT_EQ(unset.options.sqlDialect, std::nullopt);
    EXPECT_EQ(unset.options.roleName, std::nullopt);
    EXPECT_EQ(unset.options.serverCharSet, std::nullopt);
    EXPECT_EQ(unset.blobSize, -1);
    EXPECT_EQ(connection_->LocaleCode(), 0);
}

TEST_F(ProfileKeys, TheProfileIsReadOnceUntilTheConnectionCloses) {
    // An open that fails after reading the profile keeps its lines for the next attempt; a
    // connection that was closed reads the profile afresh.
    auto files = testsupport::writeProfile(base_);
    // Without a section for the driver, the open gets past the profile and fails at the drivers
    // file, which leaves the profile lines read but no connection made.
    rewriteDrivers(files, "[Other]\n");
    auto connection = storedConnection();
    EXPECT_EQ(openError(*connection), "SQLConnection1: DLL/Shared Library Name not Set");
    // The user changes from alice to bob between two attempts, so the recorded name tells which
    // reading of the profile an open used.
    std::ofstream(files.connectionsFile, std::ios::trunc) << "[Tanvor]\nDriverName=Fake\nDatabase=db.fdb\nUser_Name=bob\n";
    rewriteDrivers(files, fakedriver::fakeDriversFile());
    connection->Open();
    EXPECT_EQ(record_->user, "alice");
    connection->Close();
    connection->Open();
    EXPECT_EQ(record_->user, "bob");
    // Two, although three opens were tried: the first failed before it reached the driver.
    EXPECT_EQ(record_->connects, 2);
}

TEST_F(ProfileKeys, TransactionsReachTheDriverWithTheirDescriptor) {
    open(base_);
    // The first member is the transaction id, which the record must show again as 1.
    dbx::TTransactionDesc desc{1, 0, 0, 0};
    connection_->StartTransaction(desc);
    EXPECT_TRUE(connection_->InTransaction());
    connection_->Commit(desc);
    // The same descriptor can start another transaction once the first has been committed.
    connection_->StartTransaction(desc);
    connection_->Rollback(desc);
    // Stops the test if the list is short, since the next line reads its first element.
    ASSERT_EQ(record_->started.size(), 2u);
    EXPECT_EQ(record_->started[0].transactionId, 1);
    EXPECT_EQ(record_->committed.size(), 1u);
    EXPECT_EQ(record_->rolledBack.size(), 1u);
    EXPECT_FALSE(connection_->InTransaction());
}

// Builds its connection by hand, because the helper open would have opened it already and left
// nothing for StartTransaction to do.
TEST_F(ProfileKeys, ATransactionStartOpensAClosedConnection) {
    auto files = testsupport::writeProfile(base_);
    rewriteDrivers(files, fakedriver::fakeDriversFile());
    auto connection = storedConnection();
    EXPECT_FALSE(connection->Connected());
    connection->StartTransaction({1, 0, 0, 0});
    EXPECT_TRUE(connection->Connected());
    EXPECT_EQ(record_->connects, 1);
}

}  // namespace
