// The NetWare workstation shell stand-in: the INT 21h services the programs call (E3h
// bindery, E1h messages, DEh broadcast mode, E7h server time, EF04h name table, F0h
// preferred connection, B8h/DFh capture), the connection table and the logins. Requests
// go to the servers over IPX socket 0451h (platform/netware/protocol.h); the state
// outlives the program run through the shell state folder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ipx/driver.h"
#include "platform/netware/protocol.h"
#include "platform/netware/shell_state.h"

namespace lx::netware {

// Shell errors (as AL when no server answered or nothing is attached).
inline constexpr uint8_t kNoServer = 0xFF;
inline constexpr uint8_t kNoResponse = 0xFE;

class Shell {
 public:
  // `stateDir` is the shell state folder ("" keeps the state in memory only).
  Shell(ipx::Driver& driver, std::string stateDir);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  const ShellState& state() const { return state_; }

  // Attaches to the server `name` at `server` (its address with socket 0451h; an empty
  // name takes the name the server gives). Returns the connection id (1..8) with
  // completion 0, or 0 with the completion code. A server that is attached already keeps
  // its connection id.
  uint8_t attach(std::string_view name, const ipx::Address& server, uint8_t& completion);
  void detach(uint8_t id);
  // The connection id of an attached server, 0 when none.
  uint8_t connectionOf(std::string_view serverName) const;
  // Logs in on connection `id` with the login exchange; 00h, or FFh for a wrong name or
  // password, or a shell error.
  uint8_t login(uint8_t id, std::string_view user, std::string_view password);
  uint8_t logout(uint8_t id);
  // Asks the server whether connection `id` is still logged in (it forgets its
  // connections when it restarts); clears the login name when it is not.
  bool verifyLogin(uint8_t id);

  // E3h: `request` starts with its LE length word, `reply` with its LE size word (left
  // unchanged; nothing is written past it). Returns AL.
  uint8_t bindery(std::span<const uint8_t> request, std::span<uint8_t> reply);
  // E1h, with buffers as E3h.
  uint8_t message(std::span<const uint8_t> request, std::span<uint8_t> reply);
  // DEh: DL 0..3 sets the mode (returns it), 4 reads it.
  uint8_t broadcastMode(uint8_t dl);
  // E7h: year, month, day, hour, minute, second, weekday from the effective server.
  uint8_t serverDateTime(std::array<uint8_t, 7>& out);
  // EF04h: 8 slots of 48 bytes, the ASCIIZ names of the attached servers.
  std::array<uint8_t, 8 * 48> serverNameTable() const;
  // F0h: 00h set preferred (DL 0..8), 01h get preferred, 02h get default, 04h set
  // primary, 05h get primary. Returns AL.
  uint8_t connectionService(uint8_t al, uint8_t dl);
  // The connection requests go to: the preferred one, else the server of the current
  // drive, else the primary, else the first.
  uint8_t effectiveConnection() const;
  // Names the server of the current drive ("" when it is a local drive).
  void setCurrentDriveServer(std::function<std::string()> currentDriveServer) {
    currentDriveServer_ = std::move(currentDriveServer);
  }
  // End of job: the preferred connection is reset.
  void endOfJob();

  // B8h: 00h/02h read flags (of the default port, or of port DH), 01h/03h set them,
  // 06h set the capture print queue of port DH. `dh` is the LPT (0..2).
  uint8_t captureFlags(uint8_t al, uint8_t dh, std::span<uint8_t> buffer);
  uint8_t setCapturePrintQueue(uint8_t lpt, uint32_t queueId);
  // DFh: 04h start, 05h end, 06h cancel, 07h flush the capture of port DH.
  uint8_t captureService(uint8_t dl, uint8_t lpt);

  // The host directory of `volume` on `serverName` ("" = the effective server), asked
  // from the server (which shares this host). Nothing when it is not attached, not
  // logged in, or has no such volume.
  std::optional<std::string> volumeDirectory(std::string_view serverName, std::string_view volume);

  // One request of the shell protocol to connection `id` (retransmitted up to four
  // times). Returns the reply frame, or nothing when the server did not answer. When the
  // server answers that it does not know the station (it restarted), the connection is
  // attached afresh under the same id (without login, with the broadcast mode) and the
  // request is sent once more.
  std::optional<Frame> transact(uint8_t id, uint8_t function, std::span<const uint8_t> payload);

  // The UDP port the station's node had, for the next program run.
  void setStationPort(uint16_t port);

  // Timing of the retransmission (ticks per try) for tests.
  void setRetryTicks(uint16_t ticks) { retryTicks_ = ticks; }

 private:
  std::optional<Frame> transactTo(const ipx::Address& server, uint8_t function,
                                  std::span<const uint8_t> payload);
  // Attaches connection `id` again to its server: a new connection number, no login.
  bool reattach(uint8_t id);
  uint8_t forward(uint8_t function, std::span<const uint8_t> request, std::span<uint8_t> reply);
  void save();

  ipx::Driver& driver_;
  std::string stateDir_;
  ShellState state_;
  std::function<std::string()> currentDriveServer_;
  uint16_t socket_ = 0;
  uint8_t sequence_ = 0;
  uint16_t retryTicks_ = 4;  // about 220 ms
  ipx::Ecb receive_;
  ipx::Ecb send_;
  std::array<uint8_t, ipx::kMaxPacketSize> receiveBuffer_{};
  std::array<uint8_t, ipx::kMaxPacketSize> sendBuffer_{};
};

}  // namespace lx::netware
