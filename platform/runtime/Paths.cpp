/*
 * Finds folders from the environment, the user database and /proc, with a fallback for each failed
 * lookup instead of an exception.
 */
#include "runtime/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace rtl {

namespace {

std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    const passwd* user = getpwuid(getuid());
    // With no home folder at all the result is empty, and xdgDir then yields a path such as
    // "/.config".
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// XDG asks that a relative value be ignored.
std::string xdgDir(const char* variable, const char* fallbackUnderHome) {
    if (const char* dir = std::getenv(variable); dir != nullptr && dir[0] == '/') return dir;
    return homeDir() + fallbackUnderHome;
}

}  // namespace

std::string programDir() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : exe.parent_path().string();
}

std::string fullPath(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    // The ".." steps are removed from the text alone: "/a/b/../c" becomes "/a/c" even if b is a
    // symbolic link, and nothing need exist there.
    return error ? path : absolute.lexically_normal().string();
}

std::string userConfigDir() { return xdgDir("XDG_CONFIG_HOME", "/.config"); }
std::string userDataDir() { return xdgDir("XDG_DATA_HOME", "/.local/share"); }

}  // namespace rtl
