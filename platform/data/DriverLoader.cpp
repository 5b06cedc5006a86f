/*
 * Opens a driver library, looks up its entry point and calls that to get the driver object. Each
 * step needs the result of the one before, and a failure throws with the name of what was missing.
 */
#include "data/DriverLoader.h"

#include <dlfcn.h>

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/Paths.h"

namespace dbx {

namespace {

void* openLibrary(const std::string& name) {
    if (name.empty()) return nullptr;
    if (name.find('/') == std::string::npos) {
        // RTLD_NOW makes a library with unresolved symbols fail here, not at a later call; a
        // failed local load falls through to the system search.
        if (void* local = dlopen((rtl::programDir() + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL)) return local;
    }
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

std::shared_ptr<dbxdrv::Driver> loadDriver(const std::string& libraryName, const std::string& entryPoint,
                                           const std::string& vendorLib, const std::string& errorResourceFile) {
    void* library = openLibrary(libraryName);
    if (!library) throw rtl::Exception(rtl::format("Unable to Load %s", libraryName));
    void* symbol = entryPoint.empty() ? nullptr : dlsym(library, entryPoint.c_str());
    if (!symbol) throw rtl::Exception(rtl::format("Unable to Find Procedure %s", entryPoint));
    auto getDriver = reinterpret_cast<dbxdrv::GetDriverFunc>(symbol);
    bool clientLoadFailed = false;
    dbxdrv::Driver* driver = getDriver(vendorLib.c_str(), errorResourceFile.c_str(), &clientLoadFailed);
    if (!driver) throw rtl::Exception(rtl::format("Unable to Load %s", vendorLib));
    // The last holder deletes the driver. The library handle is not closed, so the driver's code
    // is still mapped then.
    return std::shared_ptr<dbxdrv::Driver>(driver);
}

}  // namespace dbx
