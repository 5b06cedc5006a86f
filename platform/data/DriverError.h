// Driver failures become the platform's errors, in the database layer's two-part form.
#pragma once

#include <string>
#include <utility>

#include "driver/DriverApi.h"
#include "runtime/Exception.h"

namespace dbx {

// "dbExpress Error: <text of the code>", CR LF, "SQL Server Error: <the driver's message>";
// either part alone where the other is missing.
std::string driverErrorMessage(const dbxdrv::DriverError& error);

// Runs a driver call, turning a DriverError into an rtl::Exception.
template <typename F>
decltype(auto) driverCall(F&& call) {
    try {
        return std::forward<F>(call)();
    } catch (const dbxdrv::DriverError& e) {
        throw rtl::Exception(driverErrorMessage(e));
    }
}

}  // namespace dbx
