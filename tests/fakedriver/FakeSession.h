// A connection of the database layer opened on the recording driver.
#pragma once

#include <dlfcn.h>

#include <fstream>
#include <memory>
#include <string>

#include "FakeDriver.h"
#include "support/TestDatabase.h"
#include "data/SQLConnection.h"

namespace fakedriver {

// A drivers file whose one driver, "Fake", is the recording library.
inline std::string fakeDriversFile() {
    // GetDriverFunc must match the name the library exports.
    return std::string("[Fake]\nLibraryName=") + DBXFAKE_PATH +
           "\nGetDriverFunc=getSQLDriverINTERBASE\nVendorLib=libfake.so\n";
}

class FakeSession {
public:
    // Opening the library here gives the same loaded copy the database layer will use, hence the
    // same record. It is cleared before the connection exists, so nothing from an earlier test is
    // left in it.
    FakeSession() {
        library_ = dlopen(DBXFAKE_PATH, RTLD_NOW);
        record_ = reinterpret_cast<RecordFunc>(dlsym(library_, "fakeDriverRecord"))();
        *record_ = {};
        auto files = testsupport::writeProfile({{"DriverName", "Fake"}, {"Database", "fake.fdb"}});
        // Replaces the drivers file just written. The temporary stream closes at the end of the
        // statement, so the text is on disk before anything connects.
        std::ofstream(files.driversFile, std::ios::trunc) << fakeDriversFile();
        connection = std::make_unique<dbx::TSQLConnection>(nullptr, "SQLConnection2");
        connection->ConnectionName = "Tanvor";
        connection->LoadParamsOnConnect = true;
    }
    // The connection goes first, because the code of its driver objects lies in the library.
    ~FakeSession() {
        connection.reset();
        dlclose(library_);
    }
    Record& record() { return *record_; }

    std::unique_ptr<dbx::TSQLConnection> connection;

private:
    void* library_ = nullptr;
    Record* record_ = nullptr;
};

}  // namespace fakedriver
