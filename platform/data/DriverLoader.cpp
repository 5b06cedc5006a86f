/*
 * Finds a driver library, checks its entry point and interface version, and calls it to get the
 * driver object. The version is read from a marker symbol beside the entry point, so a function of
 * another kind or age is refused before it is called.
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
        // A failed try in the program's folder isn't an error yet; the system's search below has
        // the last word. RTLD_NOW resolves the library's functions at load, so a missing one fails
        // here and not in a later call.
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
    const auto* version =
        static_cast<const std::int32_t*>(dlsym(library, dbxdrv::entryPointMarker(entryPoint).c_str()));
    if (!version)
        throw rtl::Exception(rtl::format("'%s' in %s is not a driver entry point", entryPoint, libraryName));
    if (*version != dbxdrv::InterfaceVersion)
        throw rtl::Exception(rtl::format(
            "'%s' in %s is a driver entry point of interface version %d; this program needs version %d", entryPoint,
            libraryName, *version, dbxdrv::InterfaceVersion));
    auto getDriver = reinterpret_cast<dbxdrv::GetDriverFunc>(symbol);
    bool clientLoadFailed = false;
    dbxdrv::Driver* driver = getDriver(vendorLib.c_str(), errorResourceFile.c_str(), &clientLoadFailed);
    if (!driver) throw rtl::Exception(rtl::format("Unable to Load %s", vendorLib));
    // The driver is released with delete, and its code lies in the library, so the handle must not
    // be closed while the driver lives.
    return std::shared_ptr<dbxdrv::Driver>(driver);
}

}  // namespace dbx
