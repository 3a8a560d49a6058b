// The fax API on IPX: the socket that the bindery's fax API object names, a session
// socket per client station, and the replay of a retransmitted change. Reads are always
// answered afresh; a request that changes something and arrives again, byte for byte,
// as the station's next request within the retransmission window gets the first reply
// and is not carried out twice.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "server/core/context.h"
#include "server/faxapi/bindery_directory.h"
#include "server/faxapi/fax_api.h"

namespace lx::faxapi {

inline constexpr uint16_t kFaxApiSocket = 0x8511;
inline constexpr std::chrono::seconds kReplayWindow{60};
inline constexpr size_t kMaxRemembered = 1024;  // stations' last requests before pruning
// Session sockets: a client uses the same number on its side, so they lie far from the
// low dynamic numbers that a workstation's own sockets (the shell's) start with.
inline constexpr uint16_t kFirstSessionSocket = 0x6000;
inline constexpr uint16_t kLastSessionSocket = 0x6FFF;

class FaxService : public std::enable_shared_from_this<FaxService> {
 public:
  explicit FaxService(server::ServerContext& context);

  std::optional<server::Reply> handle(const server::Request& request);
  FaxApi& api() { return api_; }
  size_t sessions() const { return sessions_.size(); }

 private:
  using StationKey = std::array<uint8_t, ipx::kAddressSize>;
  struct LastRequest {
    std::vector<uint8_t> request;
    api::FaxPacket reply;
    bool changed = false;
    server::Clock::time_point expires;
  };

  void answer(const server::Request& request, const Caller& caller, api::FaxPacket& reply);
  void openSession(const server::Request& request, api::FaxPacket& reply);
  uint16_t newSessionSocket();
  void closeSession(const server::Request& request);
  void releaseClosedSockets(uint16_t current);

  server::ServerContext& context_;
  BinderyDirectory directory_;
  FaxApi api_;
  std::map<StationKey, uint16_t> sessions_;  // station (socket 0) -> its session socket
  std::vector<uint16_t> closed_;             // session sockets still to unregister
  uint16_t nextSessionSocket_ = kFirstSessionSocket;
  std::map<std::pair<StationKey, uint16_t>, LastRequest> last_;  // per station and socket
};

// Whether a request changes server state (and so must not run twice).
bool changesState(const api::FaxPacket& request);

}  // namespace lx::faxapi
