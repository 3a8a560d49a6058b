/*
 * Connects the fax API to the server's sockets. Each request passes through FaxService::handle,
 * which releases closed session sockets, refuses stations without login, repeats the stored reply
 * for a retransmitted change, and otherwise has answer() run the API. A successful function 1
 * gives the station a session socket of its own, served by the same handle(); function 2 ends that
 * session. The tables of sessions, closed sockets and last requests are shared between these
 * steps.
 */
#include "server/faxapi/service.h"

#include <algorithm>

namespace lx::faxapi {
namespace {

using ReplyBytes = std::vector<uint8_t>;

server::Reply toReply(const api::FaxPacket& packet) {
  server::Reply reply;
  reply.packetType = api::kPacketTypeExchange;
  // The reply data starts after the IPX header, so only the rest of the packet is copied.
  reply.data.assign(packet.data() + api::kIpxHeaderSize, packet.data() + api::kPacketSize);
  return reply;
}

std::array<uint8_t, ipx::kAddressSize> stationKey(const ipx::Address& source) {
  ipx::Address station = source;
  // The socket is cleared so that a station stays the same when its program sends from another
  // socket.
  station.socket = 0;
  return station.bytes();
}

}  // namespace

// Tells which requests must not run twice when a station repeats them. Function 46 changes data
// only as a removal, subfunction 1. A new function that writes belongs in this list, or a
// retransmission will carry it out again.
bool changesState(const api::FaxPacket& request) {
  switch (request.function()) {
    case 2:
    case 8:
    case 9:
    case 11:
    case 12:
    case 21:
    case 43:
    case 44:
    case 59:
    case 70:
    case 85:
      return true;
    case 46:
      return request.subFunction() == 1;
    default:
      return false;
  }
}

FaxService::FaxService(server::ServerContext& context)
    : context_(context),
      directory_(context.bindery),
      api_(context.store, directory_, FaxApiConfig{context.serverName, context.sysVolume}) {}

std::optional<server::Reply> FaxService::handle(const server::Request& request) {
  releaseClosedSockets(request.socket);
  api::FaxPacket reply;
  if (request.login == nullptr) {
    FaxApi::refuse(request.data, reply);
    return toReply(reply);
  }
  auto key = std::make_pair(stationKey(request.source), request.socket);
  auto now = server::Clock::now();
  auto last = last_.find(key);
  // A repeat counts only from the same station on the same socket, with identical bytes and within
  // the replay window. A phone book entry sent twice because the reply got lost is thus added
  // once. Reads are run again and give current data.
  if (last != last_.end() && last->second.changed && now < last->second.expires &&
      std::equal(request.data.begin(), request.data.end(), last->second.request.begin(),
                 last->second.request.end()))
    return toReply(last->second.reply);
  Caller caller{request.login->userId, request.login->userName};
  answer(request, caller, reply);
  api::FaxPacket asked;
  // The request comes without IPX header, so it is placed behind the header space, and cut to what
  // the packet can hold, for changesState to read its fields.
  std::copy_n(request.data.begin(),
              std::min(request.data.size(), api::kPacketSize - api::kIpxHeaderSize),
              asked.data() + api::kIpxHeaderSize);
  if (last_.size() >= kMaxRemembered)
    std::erase_if(last_, [now](const auto& item) { return item.second.expires <= now; });
  // One request is kept per station and socket. Reads are stored as well: they replace an earlier
  // change, so the same bytes sent after a read count as a new request.
  last_[key] = LastRequest{ReplyBytes(request.data.begin(), request.data.end()), reply,
                           changesState(asked), now + kReplayWindow};
  return toReply(reply);
}

void FaxService::answer(const server::Request& request, const Caller& caller,
                        api::FaxPacket& reply) {
  api_.setOpenSessions(static_cast<uint32_t>(sessions_.size()));
  api_.handle(caller, request.data, reply);
  if (reply.status() != kStatusOk) return;
  if (reply.function() == 1) openSession(request, reply);
  if (reply.function() == 2) closeSession(request);
}

void FaxService::openSession(const server::Request& request, api::FaxPacket& reply) {
  StationKey station = stationKey(request.source);
  // A station has one session: a repeated open (a retransmission, or a program that
  // ended without closing) gets the session it has.
  uint16_t socket = 0;
  if (auto open = sessions_.find(station); open != sessions_.end()) socket = open->second;
  if (socket == 0) socket = newSessionSocket();
  if (socket == 0) return;  // no free socket: the client stays on the main socket
  sessions_[station] = socket;
  uint8_t bytes[2];
  // The session socket goes to the client high byte first: 0x5101 is sent as 0x51, 0x01.
  ipx::writeBe16(bytes, socket);
  reply.payload()[0] = bytes[0];
  reply.payload()[1] = bytes[1];
  reply.setLength(2);
}

uint16_t FaxService::newSessionSocket() {
  // The handler holds only a weak reference, so a session socket does not keep the service alive;
  // once the service is gone its requests get no reply.
  std::weak_ptr<FaxService> self = weak_from_this();
  server::Handler handler = [self](const server::Request& r) -> std::optional<server::Reply> {
    if (auto service = self.lock()) return service->handle(r);
    return std::nullopt;
  };
  uint16_t socket = 0;
  // Tries each socket of the range at most once, going on from where the last search stopped and
  // wrapping at the end. The result is 0 when none could be registered.
  for (int tries = 0; tries <= kLastSessionSocket - kFirstSessionSocket && socket == 0; ++tries) {
    uint16_t candidate = nextSessionSocket_;
    nextSessionSocket_ = candidate == kLastSessionSocket ? kFirstSessionSocket : candidate + 1;
    if (context_.dispatcher.registerSocket(candidate, handler,
                                           server::SocketOptions{std::chrono::milliseconds(0)}))
      socket = candidate;
  }
  return socket;
}

void FaxService::closeSession(const server::Request& request) {
  auto session = sessions_.find(stationKey(request.source));
  // A session is closed only by a request on its own socket; the same request on the main socket
  // leaves it open.
  if (session == sessions_.end() || session->second != request.socket) return;
  // The handler of this socket is running: it is unregistered with the next request.
  closed_.push_back(session->second);
  sessions_.erase(session);
}

void FaxService::releaseClosedSockets(uint16_t current) {
  auto keep = std::remove_if(closed_.begin(), closed_.end(), [&](uint16_t socket) {
    // The current socket is spared because its handler is running this call. Its remembered
    // requests stay too, so a repeated close still gets its stored reply.
    if (socket == current) return false;
    context_.dispatcher.unregisterSocket(socket);
    // Remembered requests go with the socket, so that a later session on it cannot be answered
    // with replies from this one.
    std::erase_if(last_, [socket](const auto& item) { return item.first.second == socket; });
    return true;
  });
  closed_.erase(keep, closed_.end());
}

}  // namespace lx::faxapi

namespace lx::server {

// The handler of the main socket owns the service and keeps it alive. The service must be held by
// a shared_ptr, as session handlers get their weak reference from it. The socket is registered
// before the service is advertised, so a client that finds the name gets an answer.
void installFaxApi(ServerContext& context) {
  auto service = std::make_shared<lx::faxapi::FaxService>(context);
  context.dispatcher.registerSocket(
      lx::faxapi::kFaxApiSocket,
      [service](const Request& request) { return service->handle(request); },
      SocketOptions{std::chrono::milliseconds(0)});
  ipx::Address address = context.address;
  address.socket = lx::faxapi::kFaxApiSocket;
  context.bindery.advertise(kTypeFaxApi, context.faxName, address);
  context.log("fax API on socket " + ipx::toString(address));
}

}  // namespace lx::server
