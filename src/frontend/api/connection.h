// The one connection of the front end to its fax server: the server address, the local
// IPX socket, the reply timeout, the two control blocks and the one request and one reply
// buffer that every request of the catalogue shares. Nothing is allocated per request.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frontend/api/packet.h"
#include "platform/ipx/driver.h"

namespace lx::api {

inline constexpr size_t kServerNameMax = 47;
inline constexpr uint16_t kMinimumTimeout = 200;  // ticks
inline constexpr uint16_t kTimeoutFactor = 20;
inline constexpr int kRetransmissions = 4;
inline constexpr uint32_t kPollLimit = 200000;
inline constexpr int kNoReplyExitCode = 11;

struct Connection {
  std::string serverName;
  std::array<uint8_t, kAddressSize> serverAddress{};
  uint16_t localSocket = 0;  // the socket part of serverAddress when it was opened
  uint16_t timeout = 0;      // ticks
  ipx::Driver* ipx = nullptr;
  ipx::Ecb sendBlock;
  ipx::Ecb receiveBlock;
  FaxPacket request;
  FaxPacket reply;
  const FaxPacket* replyPointer = nullptr;  // read directly by the server console
  uint32_t requestNumber = 0;               // of the last request sent (never 0 once sent)
};

Connection& connection();

// The process's IPX driver. Connect takes the workstation station's driver and shell
// (platform/netware/station.h) when none is installed.
void installIpxDriver(ipx::Driver* driver);

// Looks the server up in the bindery and prepares the socket; false when the object is
// missing or IPX is absent.
bool Connect(std::string_view serverName);
// Connect for a known 12-byte address (network, node, socket).
bool ConnectAddress(std::span<const uint8_t, kAddressSize> address);
// (Re)opens the local socket for the current server address and clears the control
// blocks and both packet buffers.
void PrepareSocket();
// Sends the request buffer as it stands and waits for the reply: four retransmissions
// after the timeout, then the exit path with code 11. Each call numbers its request
// (header offset 10, a field the request layout leaves spare) with the next number of the
// connection, from a random start and never 0; the retransmissions are the same block
// sent again and repeat that number, so the server tells them from a deliberate repeat.
void Transact();

// The program's exit path; it must not return (tests may throw from it).
using ExitPath = void (*)(int exitCode);
void setExitPath(ExitPath path);

// Timeout in ticks for a one-way transport time.
constexpr uint16_t timeoutFor(uint16_t transportTicks) {
  uint32_t timeout = uint32_t{transportTicks} * kTimeoutFactor;
  return timeout < kMinimumTimeout ? kMinimumTimeout : static_cast<uint16_t>(timeout);
}

}  // namespace lx::api
