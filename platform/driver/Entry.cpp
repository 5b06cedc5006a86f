// The driver's entry point: loads the client library and hands out connections.
#include "FbConnection.h"

#include <dlfcn.h>

#include <type_traits>

namespace dbxfb {
namespace {

class FbDriver final : public dbxdrv::Driver {
public:
    explicit FbDriver(std::shared_ptr<const Client> client) : client_(std::move(client)) {}
    std::unique_ptr<dbxdrv::Connection> createConnection() override {
        return std::make_unique<FbConnection>(client_);
    }

private:
    std::shared_ptr<const Client> client_;  // connections share it, so they may outlive the driver
};

}  // namespace
}  // namespace dbxfb

DBXDRV_ENTRY_POINT_MARKER(getSQLDriverINTERBASE);

// No message file is read: every message is the server's or the client library's own text.
extern "C" dbxdrv::Driver* getSQLDriverINTERBASE(const char* vendorLib, const char* /*errorResourceFile*/,
                                                 bool* clientLoadFailed) {
    static_assert(std::is_same_v<decltype(&getSQLDriverINTERBASE), dbxdrv::GetDriverFunc>);
    using GetMaster = Firebird::IMaster* (*)();
    // A name without '/' is looked up the system's way. The client library is never closed
    // again: the engine's threads and exit handlers live in it.
    void* library = vendorLib ? dlopen(vendorLib, RTLD_NOW | RTLD_LOCAL) : nullptr;
    auto getMaster = library ? reinterpret_cast<GetMaster>(dlsym(library, "fb_get_master_interface")) : nullptr;
    if (clientLoadFailed)
        *clientLoadFailed = !getMaster;
    if (!getMaster) {
        if (library)
            dlclose(library);  // not a client library: nothing of it is in use
        return nullptr;
    }
    try {
        auto client = std::make_shared<dbxfb::Client>();
        client->master = getMaster();
        client->util = client->master->getUtilInterface();
        client->provider = client->master->getDispatcher();
        return new dbxfb::FbDriver(std::move(client));
    } catch (...) {
        return nullptr;  // nothing may leave a C entry point
    }
}
