// The attached file servers: their NetWare versions, which of them carry the service,
// and the choice of the server to install to.
#pragma once

#include <string>

#include "shared/allgtyps.h"

namespace lx::install {

// "v3.11".
std::string VersionNumber(Byte major, Byte minor);
// "v3.11 (250 User)", or for NetWare 4 "v4.10".
std::string VersionText(Byte major, Byte minor, Word maxConnections);

// Reads the shell's server table into the state's server table; marks the servers that
// carry the service (clearing no-service-seen). Returns the 1-based entry to preselect.
int DiscoverServers();

// The list "NetWare-Server" (every server, `preselect` current) or, with `withService`,
// the list of the servers that carry the service titled 1011 (the first current). The
// choice becomes the server root, the chosen version and the log's server. Esc asks the
// abort question; without a server for the reduced list, text 1010 ends the program.
void ChooseServer(bool withService, int preselect);

}  // namespace lx::install
