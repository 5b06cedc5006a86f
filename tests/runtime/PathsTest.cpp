/*
 * Checks that the program's folder can be found and that the per-user folders come from the XDG
 * variables, then HOME, then the password database.
 */
#include "runtime/Paths.h"

#include "ScopedEnv.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

TEST(Paths, ProgramDirHoldsThisTest) {
    const std::string dir = rtl::programDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(dir + "/runtime_tests")) << dir;
}

TEST(Paths, UserDirsFollowXdgThenHome) {
    struct Case {
        const char* home;
        const char* xdgConfig;
        const char* xdgData;
        std::string config;
        std::string data;
    };
    // Looked up at run time, so the case without HOME holds for whichever account runs the test.
    const std::string passwdHome = getpwuid(getuid())->pw_dir;
    // An XDG value counts only when it is an absolute path: empty and relative ones give the same
    // result as unset ones.
    const Case cases[] = {
        {"/home/u", "/cfg", "/data", "/cfg", "/data"},
        {"/home/u", nullptr, nullptr, "/home/u/.config", "/home/u/.local/share"},
        {"/home/u", "", "", "/home/u/.config", "/home/u/.local/share"},
        {"/home/u", "relative/cfg", "relative/data", "/home/u/.config", "/home/u/.local/share"},
        {nullptr, nullptr, nullptr, passwdHome + "/.config", passwdHome + "/.local/share"},
    };
    for (const Case& c : cases) {
        ScopedEnv home("HOME", c.home), config("XDG_CONFIG_HOME", c.xdgConfig), data("XDG_DATA_HOME", c.xdgData);
        EXPECT_EQ(rtl::userConfigDir(), c.config) << (c.home ? c.home : "no HOME");
        EXPECT_EQ(rtl::userDataDir(), c.data) << (c.home ? c.home : "no HOME");
    }
}

}  // namespace
