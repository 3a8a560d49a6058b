// The NetWare shell services of the installer: the server name table, the preferred
// connection, the bindery access level and the file server information.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "shared/allgtyps.h"

namespace lx::netware {
class Shell;
}

namespace lx::install {

// The workstation shell the installer talks to; nil: no shell is loaded.
void UseShell(netware::Shell* shell);

// E3h service 46h: true when the shell answers with completion 0 and an object ID that
// is neither 0 nor FFFFFFFFh.
bool ShellLoggedIn();

// EF04h: the names of the 8 slots ("" for an empty slot).
std::array<std::string, 8> ServerNameTable();

struct ServerInformation {
  std::string name;
  Byte major = 0;
  Byte minor = 0;
  Word maxConnections = 0;
};

// E3h service 11h on connection `slot` (1 ... 8), made the preferred connection for the
// call and restored afterwards; nothing when the server gives no answer.
std::optional<ServerInformation> ReadServerInformation(int slot);

}  // namespace lx::install
