// The settings, connections and drivers files as users leave them: any line ends, paths that
// name no regular file, files far too large, values of any length, relative paths. Each case
// says what opening the first connection then tells the user.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "StoredConnection.h"
#include "runtime/IniFile.h"
#include "support/TestDatabase.h"

namespace {

using datatest::openError;
using datatest::storedConnection;
using testsupport::TestDatabase;

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = std::make_unique<TestDatabase>(TestDatabase::create(TestDatabase::Engine::Embedded, false));
        files_ = testsupport::writeProfile(testsupport::standardProfile(*db_));
    }
    // The connections file: the section header and the lines, each followed by sep.
    void writeConnections(const std::string& sep, const std::vector<std::string>& lines) {
        std::string text = "[Tanvor]" + sep;
        for (const auto& line : lines) text += line + sep;
        writeFile(files_.connectionsFile, text);
    }
    void pointSettingsAt(const std::string& connections, const std::string& drivers) {
        writeFile(files_.settingsFile, "[Registry]\nConnection Registry File=" + connections +
                                           "\nDriver Registry File=" + drivers + "\n");
    }
    std::string notFound(const std::string& path) {
        return "Driver/Connection Registry File '" + path + "' not found";
    }
    std::string tooLarge(const std::string& path, std::size_t size) {
        return "File '" + path + "' is too large: " + std::to_string(size) + " bytes, the limit is 1048576";
    }
    std::string programFolderConnections() {
        return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/dbxconnections.ini";
    }

    std::unique_ptr<TestDatabase> db_;
    testsupport::ProfileFiles files_;
};

TEST_F(ProfileFiles, EveryKindOfLineEndEndsALineAndNoMessageQuotesTheNextLine) {
    const std::string database = "Database=" + db_->location();
    struct Case {
        const char* what;
        std::string sep;     // between all other lines
        std::string dialect;
        std::string expected;
    };
    const Case cases[] = {
        {"a CR inside an LF file", "\n", "3", "(opened)"},
        {"a CR inside a CR LF file", "\r\n", "3", "(opened)"},
        {"a file of lone CRs", "\r", "3", "(opened)"},
        {"a bad dialect before the CR", "\n", "x", "'x' is not a valid integer value"},
        {"a bad dialect in a file of lone CRs", "\r", "x", "'x' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeConnections(c.sep, {"DriverName=Interbase", database, "SQLDialect=" + c.dialect + "\rPassword=S3cr3t"});
        writeFile(files_.driversFile, "[Interbase]\rLibraryName=" DBXFB_PATH
                                      "\rGetDriverFunc=getSQLDriverINTERBASE\rVendorLib=libfbclient.so.2\r");
        auto connection = storedConnection();
        EXPECT_EQ(openError(*connection), c.expected);
        EXPECT_EQ(connection->ParamValue("SQLDialect"), c.dialect);
        EXPECT_EQ(connection->ParamValue("Password"), "S3cr3t");
    }
}

TEST_F(ProfileFiles, APathThatNamesNoRegularFileCountsAsNoFile) {
    const std::string dir = files_.dir + "/a-folder";
    const std::string fifo = files_.dir + "/a-fifo";
    std::filesystem::create_directory(dir);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& other : {dir, fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(other);
        pointSettingsAt(other, files_.driversFile);
        EXPECT_EQ(openError(*storedConnection()), notFound(other));

        pointSettingsAt(files_.connectionsFile, other);
        EXPECT_EQ(openError(*storedConnection()), "SQLConnection1: DLL/Shared Library Name not Set");

        // Without a settings file the program's folder is looked in.
        std::filesystem::remove(files_.settingsFile);
        std::filesystem::create_symlink(other, files_.settingsFile);
        EXPECT_EQ(openError(*storedConnection()), notFound(programFolderConnections()));
        std::filesystem::remove(files_.settingsFile);
    }
}

TEST_F(ProfileFiles, AFileOverOneMebibyteFailsNamingIt) {
    const std::size_t size = rtl::IniFile::kMaxFileSize + 1;
    const std::string big = files_.dir + "/big.ini";
    writeFile(big, "[Tanvor]\n" + std::string(size - 9, ';'));

    pointSettingsAt(big, files_.driversFile);
    EXPECT_EQ(openError(*storedConnection()), tooLarge(big, size));

    pointSettingsAt(files_.connectionsFile, big);
    EXPECT_EQ(openError(*storedConnection()), tooLarge(big, size));

    // The settings file is read as the connection is made, while the form loads.
    std::filesystem::rename(big, files_.settingsFile);
    try {
        storedConnection();
        ADD_FAILURE() << "a settings file over the limit was read";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), tooLarge(files_.settingsFile, size));
    }
}

TEST_F(ProfileFiles, AVeryLongValueIsCutInTheMessageButNotInTheProfile) {
    const std::string dialect = "x" + std::string(900'000, '1');
    writeConnections("\n", {"DriverName=Interbase", "Database=" + db_->location(), "SQLDialect=" + dialect});
    auto connection = storedConnection();
    EXPECT_EQ(openError(*connection), "'x" + std::string(255, '1') + "...' is not a valid integer value");
    EXPECT_EQ(connection->ParamValue("SQLDialect"), dialect);
}

TEST_F(ProfileFiles, ARelativeConnectionsFileIsTakenFromTheWorkingFolder) {
    const auto cwd = std::filesystem::current_path();
    pointSettingsAt(std::filesystem::relative(files_.connectionsFile, cwd).string(), files_.driversFile);
    EXPECT_EQ(openError(*storedConnection()), "(opened)");

    pointSettingsAt("./not-here/../nor-here/dbxconnections.ini", files_.driversFile);
    EXPECT_EQ(openError(*storedConnection()), notFound((cwd / "nor-here/dbxconnections.ini").string()));
}

}  // namespace
