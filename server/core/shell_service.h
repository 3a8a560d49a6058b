// The file server's answers to the workstation shell on socket 0451h: attach, login,
// bindery (E3h), broadcast messages (E1h), server time (E7h) and volumes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/netware/login_crypto.h"
#include "platform/netware/protocol.h"
#include "server/core/accounts.h"
#include "server/core/connections.h"
#include "server/core/context.h"

namespace lx::server {

class ShellService {
 public:
  // `secret` keys the stand-in salts of unknown users (so that a login attempt does not
  // tell whether a user exists).
  ShellService(ServerContext& context, Accounts& accounts, std::array<uint8_t, 32> secret);

  std::optional<Reply> handle(const Request& request);

  // The E3h call on behalf of `connection` (nullptr: a station without connection).
  // Returns the completion code; `reply` receives the reply buffer without its size word.
  uint8_t bindery(std::span<const uint8_t> request, const Connection* connection,
                  std::vector<uint8_t>& reply);
  uint8_t message(std::span<const uint8_t> request, Connection& connection,
                  std::vector<uint8_t>& reply);

 private:
  using Payload = std::vector<uint8_t>;
  uint8_t call(const netware::Frame& frame, const Request& request, Payload& out);
  uint8_t attach(const Request& request, Payload& out);
  uint8_t challenge(Connection& c, std::span<const uint8_t> in, Payload& out);
  uint8_t proof(Connection& c, std::span<const uint8_t> in, Payload& out);
  uint8_t volume(std::span<const uint8_t> in, Payload& out);
  // The station of a connection as a login proof names it: network and node.
  static netware::StationId stationId(const Connection& c);

  uint8_t serverInformation(std::vector<uint8_t>& reply);
  uint8_t objectName(std::span<const uint8_t> in, const Connection* c, std::vector<uint8_t>& out);
  uint8_t scanObject(std::span<const uint8_t> in, const Connection* c, std::vector<uint8_t>& out);
  uint8_t readProperty(std::span<const uint8_t> in, const Connection* c, std::vector<uint8_t>& out);
  uint8_t accessLevel(const Connection* c, std::vector<uint8_t>& out);
  uint8_t queueStatus(std::span<const uint8_t> in, std::vector<uint8_t>& out);
  bool mayRead(const BinderyObject& object, uint8_t security, const Connection* c);

  ServerContext& context_;
  Accounts& accounts_;
  std::array<uint8_t, 32> secret_;
};

}  // namespace lx::server
