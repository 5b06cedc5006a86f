/*
 * Each lookup of a registry path loads the settings file afresh and keeps no result, so a changed
 * setting counts from the next lookup.
 */
#include "data/RegistryFiles.h"

#include "runtime/IniFile.h"
#include "runtime/Paths.h"

namespace dbx {

namespace {

std::string registryValue(const char* key, const char* defaultName) {
    // A settings file that cannot be loaded counts as one without the value.
    if (auto settings = rtl::IniFile::load(userSettingsFile()))
        if (auto value = settings->value("Registry", key); value && !value->empty()) return *value;
    return rtl::programDir() + "/" + defaultName;
}

}  // namespace

std::string userSettingsFile() { return rtl::userConfigDir() + "/dbx/settings.ini"; }

std::string connectionRegistryFile() { return registryValue("Connection Registry File", "dbxconnections.ini"); }

std::string driverRegistryFile() { return registryValue("Driver Registry File", "dbxdrivers.ini"); }

}  // namespace dbx
