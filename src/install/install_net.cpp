/*
 * Asks the NetWare shell about login, server names and server versions. The queries share the
 * shell pointer set by UseShell and give an empty or false result while it is null. Bindery
 * requests go through one helper that adds and strips the size words, so the readers work with
 * plain reply offsets.
 */
#include "install/install_net.h"

#include <vector>

#include "platform/netware/shell.h"

namespace lx::install {

namespace {

// Not owned here; the shell must outlive the queries made through it.
netware::Shell* gShell = nullptr;

constexpr int kNameSlotSize = 48;

// An E3h call: subfunction and arguments in, the reply bytes (after the size word) out.
uint8_t BinderyCall(std::vector<uint8_t> arguments, std::vector<uint8_t>& reply, size_t replySize) {
  // The size word goes low byte first and does not count itself: the argument 46h alone is sent as
  // 01 00 46.
  std::vector<uint8_t> request{static_cast<uint8_t>(arguments.size()),
                               static_cast<uint8_t>(arguments.size() >> 8)};
  request.insert(request.end(), arguments.begin(), arguments.end());
  std::vector<uint8_t> answer(2 + replySize, 0);
  // The answer buffer announces its room the same way: for 128 reply bytes it starts with 80 00.
  answer[0] = static_cast<uint8_t>(replySize);
  answer[1] = static_cast<uint8_t>(replySize >> 8);
  uint8_t completion = gShell->bindery(request, answer);
  reply.assign(answer.begin() + 2, answer.end());
  return completion;
}

// High byte first, unlike the size words: 00 00 01 02 gives 258. The caller must supply four bytes
// from `at` on.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// A name that fills all 48 bytes needs no terminating zero; the end of the buffer also stops the
// scan.
std::string NameAt(const std::vector<uint8_t>& b, size_t at) {
  std::string name;
  for (size_t i = at; i < at + kNameSlotSize && i < b.size() && b[i] != 0; ++i)
    name += static_cast<char>(b[i]);
  return name;
}

}  // namespace

void UseShell(netware::Shell* shell) {
  gShell = shell;
}

bool ShellLoggedIn() {
  if (!gShell) return false;
  std::vector<uint8_t> reply;
  if (BinderyCall({0x46}, reply, 5) != 0) return false;
  uint32_t id = Be32(reply, 1);
  return id != 0 && id != 0xFFFFFFFF;
}

std::array<std::string, 8> ServerNameTable() {
  std::array<std::string, 8> names;
  if (!gShell) return names;
  auto table = gShell->serverNameTable();
  std::vector<uint8_t> bytes(table.begin(), table.end());
  for (size_t slot = 0; slot < names.size(); ++slot)
    names[slot] = NameAt(bytes, slot * kNameSlotSize);
  return names;
}

std::optional<ServerInformation> ReadServerInformation(int slot) {
  if (!gShell) return std::nullopt;
  // The old preferred connection is read before the switch and put back before the completion is
  // judged, so a failed call restores it too.
  uint8_t previous = gShell->connectionService(0x01, 0);
  gShell->connectionService(0x00, static_cast<uint8_t>(slot));
  std::vector<uint8_t> reply;
  uint8_t completion = BinderyCall({0x11}, reply, 128);
  gShell->connectionService(0x00, previous);
  if (completion != 0) return std::nullopt;
  ServerInformation info;
  info.name = NameAt(reply, 0);
  info.major = reply[48];
  info.minor = reply[49];
  info.maxConnections = static_cast<Word>(reply[50] << 8 | reply[51]);
  return info;
}

}  // namespace lx::install
