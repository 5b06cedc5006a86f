// A driver library for tests: it remembers what the database layer handed it and answers
// every statement with no rows, so tests can see exactly what reaches a driver.
#pragma once

#include <string>
#include <vector>

#include "driver/DriverApi.h"

namespace fakedriver {

struct Record {
    int driversLoaded = 0;
    std::string vendorLib;
    std::string errorResourceFile;
    std::string database, user, password;
    dbxdrv::ConnectionOptions options;
    int blobSize = 0;
    int connects = 0;
    std::vector<std::string> prepared;
    std::vector<std::vector<dbxdrv::Value>> executed;  // the values of every execution
    std::vector<dbxdrv::TransactionDesc> started, committed, rolledBack;
};

// Exported by the library; look it up with dlsym(RTLD_DEFAULT or the handle, "fakeDriverRecord").
using RecordFunc = Record* (*)();

}  // namespace fakedriver
