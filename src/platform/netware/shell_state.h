// What the workstation shell keeps between program runs: the connection table, the
// preferred and primary connection, the broadcast mode, the capture flags of LPT1..LPT3
// and the station's UDP port (so that its IPX node, and with it its login on the
// servers, stays the same). Saved as a text file in the shell state folder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ipx/address.h"
#include "platform/netware/capture.h"

namespace lx::netware {

inline constexpr uint8_t kShellConnections = 8;
inline constexpr size_t kServerNameMax = 47;

struct ShellConnection {
  std::string serverName;  // upper case, at most 47 characters
  ipx::Address server;     // the server's shell socket (0451h)
  uint16_t number = 0;     // the connection number the server gave
  std::string loginName;   // "" while not logged in
  uint32_t objectId = 0xFFFFFFFF;
};

struct ShellState {
  std::array<std::optional<ShellConnection>, kShellConnections> connections;  // ids 1..8
  uint8_t preferred = 0;                                                      // 0 = none
  uint8_t primary = 0;                                                        // 0 = none
  uint8_t broadcastMode = 0;
  std::array<CaptureFlags, 3> capture = {defaultCaptureFlags(0), defaultCaptureFlags(1),
                                         defaultCaptureFlags(2)};
  uint16_t stationPort = 0;
};

// Text form of the state; parsing ignores what it cannot use.
std::string formatShellState(const ShellState& state);
ShellState parseShellState(const std::string& text);

// The state file in `dir` (STATE); a missing or unreadable file gives the initial state.
ShellState loadShellState(const std::string& dir);
// Writes atomically (a temporary file renamed over the old one). False on failure.
bool saveShellState(const std::string& dir, const ShellState& state);

}  // namespace lx::netware
