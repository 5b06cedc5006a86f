/*
 * Checks the reading of ini text: how sections and entries are found, what is skipped, and what
 * loading from disk gives. One sample text serves both the parser cases and the file case. Names
 * match regardless of case in ASCII letters, and runs of the same section count as one.
 */
#include "runtime/IniFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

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

// The first match in the file wins, so DriverName is Firebird and not Second, while User_Name is
// found in the later run. Values lose outer spaces and are split at the first equals sign, so
// Params gives a=b.
TEST(IniFile, FindsEntries) {
    const rtl::IniFile ini = rtl::IniFile::parse(connections);
    struct Case {
        const char* section;
        const char* key;
        // No value means the entry is not there, which differs from an empty string.
        std::optional<std::string> value;
    };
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

    // Lists both runs in file order with names spelt as written, and keeps the repeated
    // drivername. Comments and the line without an equals sign are left out.
    const rtl::IniLines expected = {{"DriverName", "Firebird"},
                                    {"Interbase TransIsolation", "ReadCommited"}, {"Params", "a=b"},
                                    {"drivername", "Second"}, {"User_Name", "SYSDBA"}};
    EXPECT_EQ(ini.section("TANVOR"), expected);
    EXPECT_TRUE(ini.section("nothing").empty());
}

// Asking for an empty section name does not find the loose entry either.
TEST(IniFile, EntriesBeforeAnySectionAreIgnored) {
    const rtl::IniFile ini = rtl::IniFile::parse("Key=loose\n[s]\nKey=kept\n");
    EXPECT_EQ(ini.value("", "Key"), std::nullopt);
    EXPECT_EQ(ini.value("s", "Key"), "kept");
}

TEST(IniFile, Load) {
    // The process id keeps test programs running side by side off each other's file.
    const auto path = std::filesystem::temp_directory_path() / ("runtime_tests_ini_" + std::to_string(getpid()));
    // Binary mode keeps the CR LF as written, and the temporary stream closes before the file is
    // loaded.
    std::ofstream(path, std::ios::binary) << connections;
    const std::optional<rtl::IniFile> ini = rtl::IniFile::load(path.string());
    // The values are still there after the file is gone, so nothing is read later on. Loading the
    // missing file again gives an empty result, not an exception.
    std::filesystem::remove(path);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->value("Tanvor", "DriverName"), "Firebird");
    EXPECT_FALSE(rtl::IniFile::load(path.string()));
}

}  // namespace
