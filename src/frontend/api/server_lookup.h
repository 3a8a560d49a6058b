// The fax servers in the NetWare bindery: objects of type 0511h whose NET_ADDRESS
// property holds the IPX address a fax server listens on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/api/packet.h"
#include "platform/netware/shell.h"

namespace lx::api {

inline constexpr uint16_t kFaxApiObjectType = 0x0511;
inline constexpr size_t kServerListNameMax = 80;

// The shell the lookups go through; none installed means no NetWare shell.
void installNetWareShell(netware::Shell* shell);
netware::Shell* netWareShell();

// Reads NET_ADDRESS of the object `name` (cut to 47 characters) and returns the
// completion code of the bindery call; on 0 `address` holds the first 12 value bytes.
uint8_t LookupServerAddress(std::string_view name, uint16_t objectType,
                            std::array<uint8_t, kAddressSize>& address);
// The names of all fax API objects, sorted.
std::vector<std::string> ListFaxServers();
// The one fax API object's name, or "" when there are none or several.
std::string SingleFaxServer();

}  // namespace lx::api
