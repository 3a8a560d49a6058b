// Routes the IPX packets that reach the server to the handler registered for their
// destination socket, and answers retransmitted requests from a cache: a request whose
// bytes equal the last one from the same station and socket within the socket's window
// gets the same reply again and does not reach the handler twice.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ipx/address.h"
#include "platform/ipx/endpoint.h"

namespace lx::server {

using Clock = std::chrono::steady_clock;

// The login a station holds on the server, tied to its real IPX address.
struct Login {
  uint16_t connection = 0;  // connection number 1..
  uint32_t userId = 0;      // bindery object id of the user
  std::string userName;     // bindery name (upper case)
};

struct Request {
  ipx::Address source;  // the sending station (its real address) and socket
  uint16_t socket = 0;  // the server socket it was sent to
  uint8_t packetType = 0;
  std::span<const uint8_t> data;  // the bytes after the IPX header
  const Login* login = nullptr;   // the station's login, or nullptr without one
};

struct Reply {
  std::vector<uint8_t> data;  // the bytes after the IPX header (at most 546)
  uint8_t packetType = 4;
};

// A handler answers a request with one reply, or with none (nothing is sent). It must
// not throw for bad input; an exception (of the handler or of the login lookup, such as
// a busy store) is logged and the request gets no reply, so the client retransmits.
using Handler = std::function<std::optional<Reply>(const Request&)>;

struct SocketOptions {
  // How long a reply stays in the cache for a byte-identical retransmission
  // (0 = no cache for this socket).
  std::chrono::milliseconds retransmitWindow{std::chrono::seconds(30)};
};

class Dispatcher {
 public:
  using LoginLookup = std::function<const Login*(const ipx::Address& station)>;
  using Sender = std::function<void(std::span<uint8_t> packet)>;
  using Logger = std::function<void(const std::string&)>;

  Dispatcher(Sender send, LoginLookup logins, Logger log);

  // Serves `socket`. False when it is already served.
  bool registerSocket(uint16_t socket, Handler handler, SocketOptions options = {});
  // Serves a free socket of 4000h..7FFFh (for per-client sessions); 0 when none is free.
  uint16_t registerDynamicSocket(Handler handler, SocketOptions options = {});
  void unregisterSocket(uint16_t socket);
  bool serves(uint16_t socket) const { return sockets_.contains(socket); }

  // One received packet: dispatch, or the cached reply, or nothing.
  void handle(const ipx::Datagram& datagram, Clock::time_point now = Clock::now());

  // Forgets cached replies older than their window.
  void expire(Clock::time_point now = Clock::now());
  size_t cachedReplies() const { return cache_.size(); }

 private:
  struct Served {
    Handler handler;
    SocketOptions options;
  };
  struct CacheKey {
    std::array<uint8_t, ipx::kAddressSize> source;
    uint16_t socket;
    auto operator<=>(const CacheKey&) const = default;
  };
  struct CacheEntry {
    std::vector<uint8_t> request;  // packet type then data
    std::vector<uint8_t> reply;    // whole reply packet
    Clock::time_point expires;
  };

  void remember(const CacheKey& key, std::vector<uint8_t> request, std::vector<uint8_t> reply,
                Clock::time_point expires);

  Sender send_;
  LoginLookup logins_;
  Logger log_;
  std::map<uint16_t, Served> sockets_;
  std::map<CacheKey, CacheEntry> cache_;
  uint16_t nextDynamic_ = 0x4000;
};

}  // namespace lx::server
