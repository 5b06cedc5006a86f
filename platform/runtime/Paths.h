// Where the program and the user's files are.
#pragma once

#include <string>

namespace rtl {

std::string programDir();      // folder of the running executable, no trailing slash
std::string userConfigDir();   // $XDG_CONFIG_HOME, else ~/.config
std::string userDataDir();     // $XDG_DATA_HOME, else ~/.local/share
// A path as messages name it: absolute (a relative one taken from the working folder), without
// "." and ".." steps; as given when the working folder is unknown.
std::string fullPath(const std::string& path);

}  // namespace rtl
