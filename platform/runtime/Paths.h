// Where the program and the user's files are.
#pragma once

#include <string>

namespace rtl {

std::string programDir();      // folder of the running executable, no trailing slash
std::string userConfigDir();   // $XDG_CONFIG_HOME, else ~/.config
std::string userDataDir();     // $XDG_DATA_HOME, else ~/.local/share

}  // namespace rtl
