// A scripted fax server for the client tests: an IPX endpoint in the test process that
// records every request and answers it (or not) from a callback. It runs inside the
// client's relinquish-control wait, so the tests stay single-threaded and run on the
// virtual clock.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "frontend/api/connection.h"
#include "frontend/api/packet.h"
#include "platform/ipx/driver.h"
#include "platform/ipx/endpoint.h"
#include "platform/pc/clock.h"

namespace lx::api::test {

class FakeServer {
 public:
  // Returns the reply to a request, or nothing to stay silent.
  using Answer = std::function<std::optional<FaxPacket>(const FaxPacket& request)>;

  FakeServer();
  ipx::Address address(uint16_t socket) const { return endpoint_.address(socket); }
  void setAnswer(Answer answer) { answer_ = std::move(answer); }
  // Reads waiting requests and answers them.
  void serve();
  const std::vector<FaxPacket>& requests() const { return requests_; }
  const FaxPacket& last() const { return requests_.back(); }
  std::vector<uint16_t> destinationSockets() const { return sockets_; }

 private:
  ipx::Endpoint endpoint_;
  Answer answer_;
  std::vector<FaxPacket> requests_;
  std::vector<uint16_t> sockets_;
};

// A reply that echoes the function and carries `userId` and the given data length.
FaxPacket replyTo(const FaxPacket& request, uint32_t userId, uint16_t length = 0);

// A client driver on a virtual clock whose waits also serve the fake server.
class ClientRig {
 public:
  // With `frozen` the clock never moves: no timeout ever comes.
  explicit ClientRig(FakeServer& server, bool frozen = false);
  ~ClientRig();
  // Connects the catalogue's connection to the fake server's `socket`.
  bool connect(uint16_t socket);
  pc::VirtualClock& clock() { return clock_; }
  uint16_t ticks() const { return static_cast<uint16_t>(pc::ticksAt(clock_.now())); }

 private:
  FakeServer& server_;
  pc::VirtualClock clock_;
  bool frozen_;
  std::optional<ipx::Driver> driver_;
};

// Thrown by the exit path the rig installs.
struct ProgramExit {
  int code;
};

}  // namespace lx::api::test
