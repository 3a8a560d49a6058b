// The server's connection table: one entry per attached station (network and node),
// with its login, its broadcast mode and its message buffer. Entries live while the
// server runs; the store's stations table mirrors them for `lxserver status`.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ipx/address.h"
#include "server/core/dispatcher.h"
#include "server/store/store.h"

namespace lx::server {

inline constexpr uint16_t kMaxConnections = 250;
inline constexpr size_t kMessageMax = 55;

// Results of delivering a broadcast message to one connection (E1h/00h).
enum MessageResult : uint8_t {
  kMessageOk = 0x00,
  kMessageBufferFull = 0xFC,
  kMessageNoConnection = 0xFD,
  kMessageBlocked = 0xFF,
};

struct Connection {
  uint16_t number = 0;
  ipx::Address station;  // network and node; socket = the shell's socket
  std::optional<Login> login;
  uint8_t broadcastMode = 0;  // 0..3 as the shell reports it
  std::string message;        // waiting broadcast message (empty = none)
  // Login exchange in progress: the challenge and the user it was issued for.
  std::array<uint8_t, 32> challenge{};
  std::string challengeUser;
  bool challengeOpen = false;
  Clock::time_point lastSeen;  // the station's last request
};

class Connections {
 public:
  explicit Connections(Store& store);
  static void createSchema(Store& store);

  // The station's connection, attaching it (a new number) when it has none. A full table
  // gives up the connection idle longest among those without login, else a logged-in one
  // idle for an hour; nothing when there is none.
  Connection* attach(const ipx::Address& station, Clock::time_point now = Clock::now());
  Connection* find(const ipx::Address& station);
  Connection* byNumber(uint16_t number);
  void detach(uint16_t number);
  const Login* loginOf(const ipx::Address& station);

  void setLogin(Connection& c, Login login);
  void clearLogin(Connection& c);
  // Puts a message into a connection's buffer. `fromUser` marks a message sent by a
  // station (dropped for stations in broadcast modes 1 and 2).
  uint8_t deliver(uint16_t number, std::string_view text, bool fromUser);
  // A server message to every connection of the user; the number that took it.
  size_t deliverToUser(uint32_t userId, std::string_view text);
  std::vector<uint16_t> connectionsOfUser(uint32_t userId) const;
  std::vector<const Connection*> list() const;

 private:
  Connection* evictable(Clock::time_point now);
  void mirror(const Connection& c);

  Store& store_;
  std::map<uint16_t, Connection> table_;
};

}  // namespace lx::server
