/*
 * Pins down what the INI reader finds in a text and which paths it agrees to load. The parsing
 * tests work on strings in memory; the loading tests write real files under the temporary
 * directory, with the process id in the name so that runs side by side do not meet. A load has
 * three outcomes that are kept apart: a value, an empty optional for a path that is no regular
 * file, and an exception for a file that is too large.
 */
#include "runtime/IniFile.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/Exception.h"

namespace {

// Written the way the connections files are: BOM, CR LF, comments, odd spacing.
const std::string connections =
    "\xEF\xBB\xBF" "[Tanvor]\r\n"
    "DriverName = Firebird \r\n"
    "; Password=commented\r\n"
    "# User_Name=commented\r\n"
    "Interbase TransIsolation=ReadCommited\r\n"
    "not an entry\r\n"
    "Params=a=b\r\n"
    "\r\n"
    "[ other ]\r\n"
    "DriverName=Other\r\n"
    "[TANVOR]\r\n"
    "drivername=Second\r\n"
    "User_Name=SYSDBA\r\n"
    "[\xA4\x41]\r\n"
    "Key=upper\r\n"
    "[\xA4\x61]\r\n"
    "Key=lower";

TEST(IniFile, FindsEntries) {
    const rtl::IniFile ini = rtl::IniFile::parse(connections);
    struct Case {
        const char* section;
        const char* key;
        // nullopt stands for an entry that is not found, which is not the same as one with an
        // empty value.
        std::optional<std::string> value;
    };
    // An entry splits at its first "=", so "Params=a=b" has the value "a=b". A commented line is
    // found neither under its key nor under the key with the comment sign before it.
    const Case cases[] = {
        {"Tanvor", "DriverName", "Firebird"},  // first line counts, not the later run
        {"tanvor", "DRIVERNAME", "Firebird"},
        {"Tanvor", "User_Name", "SYSDBA"},     // from the second run of the section
        {"Tanvor", "Interbase TransIsolation", "ReadCommited"},
        {"Tanvor", "Params", "a=b"},
        {"Tanvor", "Password", std::nullopt},
        {"Tanvor", "; Password", std::nullopt},
        {"Tanvor", "not an entry", std::nullopt},
        {"other", "DriverName", "Other"},
        {"Missing", "DriverName", std::nullopt},
        {"\xA4\x41", "key", "upper"},          // Big5 names: the trail byte is no letter
        {"\xA4\x61", "key", "lower"},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.value(c.section, c.key), c.value) << c.section << " / " << c.key;

    // section() joins both runs of the section in file order and keeps repeated keys as they were
    // spelled: DriverName and drivername are both here, while value() gives the first.
    const rtl::IniLines expected = {{"DriverName", "Firebird"},
                                    {"Interbase TransIsolation", "ReadCommited"}, {"Params", "a=b"},
                                    {"drivername", "Second"}, {"User_Name", "SYSDBA"}};
    EXPECT_EQ(ini.section("TANVOR"), expected);
    EXPECT_TRUE(ini.section("nothing").empty());
}

TEST(IniFile, EntriesBeforeAnySectionAreIgnored) {
    const rtl::IniFile ini = rtl::IniFile::parse("Key=loose\n[s]\nKey=kept\n");
    // An entry above the first header must not turn up under an empty section name either.
    EXPECT_EQ(ini.value("", "Key"), std::nullopt);
    EXPECT_EQ(ini.value("s", "Key"), "kept");
}

TEST(IniFile, CrLfAndLfAndALoneCrEachEndALine) {
    // Written by a text editor of any system: no line may carry the next one in its value.
    const char* const texts[] = {
        "[Tanvor]\r\nSQLDialect=3\r\nPassword=S3cr3t\r\nDriverName=Interbase\r\n",
        "[Tanvor]\nSQLDialect=3\nPassword=S3cr3t\nDriverName=Interbase",
        "[Tanvor]\rSQLDialect=3\rPassword=S3cr3t\rDriverName=Interbase\r",
        "[Tanvor]\nSQLDialect=3\rPassword=S3cr3t\r\n\r\rDriverName=Interbase\n",
        "\xEF\xBB\xBF[Tanvor]\r\r\n\nSQLDialect = 3 \rPassword=S3cr3t\rDriverName=Interbase",
    };
    // The blank lines that mixed line ends produce add no entries, a BOM does not hide the header
    // after it, and a last line without an end still counts.
    const rtl::IniLines expected = {{"SQLDialect", "3"}, {"Password", "S3cr3t"}, {"DriverName", "Interbase"}};
    for (const char* text : texts) EXPECT_EQ(rtl::IniFile::parse(text).section("Tanvor"), expected) << text;
}

class IniFileLoad : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("runtime_tests_load_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        // canonical needs an existing path, so it comes after the creation. The over-limit test
        // compares a whole message, path included, and a symbolic link in the temporary path would
        // make the two spellings differ.
        dir_ = std::filesystem::canonical(dir_);  // as messages name it
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const char* name, const std::string& text) {
        const auto path = dir_ / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::filesystem::path dir_;
};

TEST_F(IniFileLoad, OnlyARegularFileIsRead) {
    const std::string regular = write("regular.ini", "[s]\nKey=read\n");
    std::filesystem::create_symlink(regular, dir_ / "link.ini");
    const std::string fifo = (dir_ / "fifo.ini").string();
    // Without the FIFO its case would be one more missing file and would pass for the wrong
    // reason.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A link counts as what it points to. /dev/null would read as an empty file, so a result
    // without a value shows that the kind of file decides, not its content.
    const std::pair<std::string, bool> cases[] = {
        {regular, true},
        {(dir_ / "link.ini").string(), true},
        {(dir_ / "missing.ini").string(), false},
        {dir_.string(), false},
        {"/dev/zero", false},
        {"/dev/null", false},
        {fifo, false},
    };
    for (const auto& [path, read] : cases) {
        SCOPED_TRACE(path);
        // A FIFO without a writer would block a plain open for good: give it a writer if the
        // load is still waiting after a while, so that the test ends either way.
        auto loading = std::async(std::launch::async, [&path] { return rtl::IniFile::load(path); });
        if (loading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            ADD_FAILURE() << "the load waited";
            // Opening the write end lets a blocked reader go on, and closing it at once gives that
            // reader the end of the file.
            std::ofstream{path};
        }
        // get() also passes on an exception thrown in the loading thread.
        const std::optional<rtl::IniFile> ini = loading.get();
        EXPECT_EQ(ini.has_value(), read);
        if (ini) {
            EXPECT_EQ(ini->value("s", "Key"), "read");
        }
    }
}

TEST_F(IniFileLoad, AFileOverTheLimitFailsNamingItBeforeItIsRead) {
    const std::string entry = "[s]\nKey=read\n";
    // The padding brings the file to exactly the limit, and as one long comment line it adds no
    // entry.
    const std::string atLimit = write("limit.ini", entry + std::string(rtl::IniFile::kMaxFileSize - entry.size(), ';'));
    const auto ini = rtl::IniFile::load(atLimit);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->value("s", "Key"), "read");

    const std::string over = write("over.ini", entry + std::string(rtl::IniFile::kMaxFileSize, ';'));
    try {
        rtl::IniFile::load(over);
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const rtl::Exception& e) {
        // The entry has 13 bytes, so the message names 1048576 + 13 = 1048589 bytes. The limit is
        // spelled out here, so a change of kMaxFileSize has to change this text too.
        EXPECT_EQ(e.message(), "File '" + over + "' is too large: " +
                                   std::to_string(rtl::IniFile::kMaxFileSize + entry.size()) +
                                   " bytes, the limit is 1048576");
    }
}

TEST(IniFile, Load) {
    const auto path = std::filesystem::temp_directory_path() / ("runtime_tests_ini_" + std::to_string(getpid()));
    std::ofstream(path, std::ios::binary) << connections;
    const std::optional<rtl::IniFile> ini = rtl::IniFile::load(path.string());
    // Removed before the checks: the loaded entries must not depend on the file, and the second
    // load then meets a missing path.
    std::filesystem::remove(path);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->value("Tanvor", "DriverName"), "Firebird");
    EXPECT_FALSE(rtl::IniFile::load(path.string()));
}

}  // namespace
