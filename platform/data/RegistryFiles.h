// Where the connections file and the drivers file are: the per-user settings file
// $XDG_CONFIG_HOME/dbx/settings.ini, section [Registry], values "Connection Registry File" and
// "Driver Registry File"; where a value is absent or empty, the file of the standard name in
// the program's folder.
#pragma once

#include <string>

namespace dbx {

std::string connectionRegistryFile();  // default: <program folder>/dbxconnections.ini
std::string driverRegistryFile();      // default: <program folder>/dbxdrivers.ini
std::string userSettingsFile();

}  // namespace dbx
