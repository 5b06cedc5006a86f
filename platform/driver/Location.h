// Database locations as the client library reads them.
#pragma once

#include <string>

namespace dbxfb {

// A local location whose path runs into a loop of symbolic links fails here, as a failed open
// with the system's reason; the client library would crash on it. Any other location, and every
// location on a server ("host:path", "host/port:path", "[address]:path", "inet://..."), is left
// to the client library as it is.
void checkLocation(const std::string& location);

// Whether location names a database on a server ("host:path", "inet://...") rather than a file
// the embedded engine opens.
bool isOnServer(const std::string& location);

}  // namespace dbxfb
