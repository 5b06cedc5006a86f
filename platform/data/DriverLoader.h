// Loading a driver library at run time, as the drivers file names it.
#pragma once

#include <memory>
#include <string>

#include "driver/DriverApi.h"

namespace dbx {

// A library name without a "/" is looked for in the program's folder first, then by the
// system's search. Fails with "Unable to Load %s" (the library or the client library),
// "Unable to Find Procedure %s", or, before anything is called, when the function found is not a
// driver entry point of this interface version. Libraries stay loaded for the rest of the run.
std::shared_ptr<dbxdrv::Driver> loadDriver(const std::string& libraryName, const std::string& entryPoint,
                                           const std::string& vendorLib, const std::string& errorResourceFile);

}  // namespace dbx
