/*
 * Queries the NetWare bindery through one installed shell, either to read a named server's network
 * address or to scan for fax servers. Both paths build a request whose first word is its length,
 * pass it on with a reply buffer that starts the same way, and read results from offset 2 onwards.
 * The shell has to be installed first; without one, a lookup reports no server and a list comes
 * back empty.
 */
#include "frontend/api/server_lookup.h"

#include <algorithm>

#include "frontend/api/byte_record.h"
#include "frontend/api/connection.h"

namespace lx::api {
namespace {

netware::Shell* gShell = nullptr;

// Lengths leave out the two-byte length word itself. The 68 bytes of the read request are function
// 1, type 2, name 1 + 47, segment 1 and property 1 + 15.
constexpr uint16_t kReadPropertyLength = 0x44;
constexpr uint16_t kReadPropertyReply = 0x84;
constexpr uint16_t kScanLength = 0x37;
constexpr uint16_t kScanReply = 0x3B;

// Appends a length-prefixed text of at most `max` characters at `at`.
size_t putText(uint8_t* at, std::string_view text, size_t max) {
  size_t n = std::min(text.size(), max);
  at[0] = static_cast<uint8_t>(n);
  std::copy_n(text.begin(), n, at + 1);
  return n + 1;
}

void putObjectType(uint8_t* at, uint16_t type) {
  at[0] = static_cast<uint8_t>(type >> 8);  // high byte first
  at[1] = static_cast<uint8_t>(type);
}

}  // namespace

void installNetWareShell(netware::Shell* shell) {
  gShell = shell;
}
netware::Shell* netWareShell() {
  return gShell;
}

uint8_t LookupServerAddress(std::string_view name, uint16_t objectType,
                            std::array<uint8_t, kAddressSize>& address) {
  if (gShell == nullptr) return netware::kNoServer;
  ByteRecord<2 + kReadPropertyLength> request;
  request.setU16(0, kReadPropertyLength);
  size_t at = 2;
  request.setU8(at++, 0x3D);
  putObjectType(request.data() + at, objectType);
  at += 2;
  at += putText(request.data() + at, name, kServerNameMax);
  request.setU8(at++, 1);  // segment
  putText(request.data() + at, "NET_ADDRESS", 15);
  ByteRecord<2 + kReadPropertyReply> reply;
  reply.setU16(0, kReadPropertyReply);
  uint8_t completion = gShell->bindery(request.bytes, reply.bytes);
  if (completion == 0) std::copy_n(reply.data() + 2, kAddressSize, address.begin());
  return completion;
}

std::vector<std::string> ListFaxServers() {
  std::vector<std::string> names;
  if (gShell == nullptr) return names;
  uint32_t lastId = 0xFFFFFFFF;
  for (;;) {
    ByteRecord<2 + kScanLength> request;
    request.setU16(0, kScanLength);
    request.setU8(2, 0x37);
    for (int i = 0; i < 4; ++i) request.setU8(3 + i, static_cast<uint8_t>(lastId >> (24 - 8 * i)));
    putObjectType(request.data() + 7, kFaxApiObjectType);
    putText(request.data() + 9, "*", 1);
    ByteRecord<2 + kScanReply> reply;
    reply.setU16(0, kScanReply);
    // Any nonzero completion ends the scan, a failure as well as the end of the list, and the
    // names found so far are kept.
    if (gShell->bindery(request.bytes, reply.bytes) != 0) break;
    lastId = static_cast<uint32_t>(reply.u8(2)) << 24 | reply.u8(3) << 16 | reply.u8(4) << 8 |
             reply.u8(5);
    std::string name = reply.zstr(8, 48);
    // Cutting comes before the duplicate test, so names that differ only past the limit become one
    // entry.
    if (name.size() > kServerListNameMax) name.resize(kServerListNameMax);
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string SingleFaxServer() {
  std::vector<std::string> names = ListFaxServers();
  // No server and several servers both give an empty text.
  return names.size() == 1 ? names.front() : "";
}

}  // namespace lx::api
