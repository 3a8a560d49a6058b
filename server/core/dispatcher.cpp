/*
 * Routes each datagram to the handler registered for its destination socket and sends back the
 * reply. For sockets with a retransmit window it keeps the last reply per source address and
 * socket, so a repeated request is answered from the cache without running the handler twice.
 * Registration, handling and expiry share the socket table and this cache.
 */
#include "server/core/dispatcher.h"

#include <exception>
#include <utility>

#include "platform/ipx/header.h"

namespace lx::server {

namespace {

constexpr size_t kMaxCachedReplies = 4096;

// The key is the packet type and the full data, compared byte for byte, so only an identical
// request counts as a repeat.
std::vector<uint8_t> requestKey(const ipx::Datagram& d) {
  std::vector<uint8_t> key;
  key.reserve(d.packet.size() - ipx::kHeaderSize + 1);
  key.push_back(d.header.packetType);
  auto data = d.data();
  key.insert(key.end(), data.begin(), data.end());
  return key;
}

std::vector<uint8_t> packetFor(const ipx::Address& destination, uint16_t fromSocket,
                               uint8_t packetType, std::span<const uint8_t> data) {
  // Data beyond the IPX maximum is cut off without an error.
  size_t n = data.size() < ipx::kMaxDataSize ? data.size() : ipx::kMaxDataSize;
  std::vector<uint8_t> packet(ipx::kHeaderSize + n);
  ipx::Header h;
  h.packetType = packetType;
  h.destination = destination;
  h.source.socket = fromSocket;
  ipx::writeHeader(h, std::span<uint8_t>(packet).first<ipx::kHeaderSize>());
  for (size_t i = 0; i < n; ++i) packet[ipx::kHeaderSize + i] = data[i];
  return packet;
}

}  // namespace

Dispatcher::Dispatcher(Sender send, LoginLookup logins, Logger log)
    : send_(std::move(send)), logins_(std::move(logins)), log_(std::move(log)) {}

bool Dispatcher::registerSocket(uint16_t socket, Handler handler, SocketOptions options) {
  // Socket 0 is refused, which lets registerDynamicSocket return 0 for failure.
  if (socket == 0 || sockets_.contains(socket)) return false;
  sockets_[socket] = Served{std::move(handler), options};
  return true;
}

uint16_t Dispatcher::registerDynamicSocket(Handler handler, SocketOptions options) {
  // The range 4000h to 7FFFh holds 0x4000 sockets, so each is tried once before giving up. The
  // position is kept between calls, so a socket just closed is not handed out again at once.
  for (int tries = 0; tries < 0x4000; ++tries) {
    uint16_t candidate = nextDynamic_;
    nextDynamic_ = candidate == 0x7FFF ? 0x4000 : candidate + 1;
    if (registerSocket(candidate, handler, options)) return candidate;
  }
  return 0;
}

void Dispatcher::unregisterSocket(uint16_t socket) {
  sockets_.erase(socket);
  // Otherwise a later service on the same socket could answer with replies of the old one.
  std::erase_if(cache_, [socket](const auto& entry) { return entry.first.socket == socket; });
}

void Dispatcher::handle(const ipx::Datagram& datagram, Clock::time_point now) {
  uint16_t socket = datagram.header.destination.socket;
  auto served = sockets_.find(socket);
  if (served == sockets_.end()) return;  // not a socket of this server: dropped
  CacheKey key{datagram.header.source.bytes(), socket};
  bool caching = served->second.options.retransmitWindow.count() > 0;
  std::vector<uint8_t> request = caching ? requestKey(datagram) : std::vector<uint8_t>{};
  if (caching) {
    auto hit = cache_.find(key);
    if (hit != cache_.end() && hit->second.expires > now && hit->second.request == request) {
      // Sends a copy, so nothing done to the buffer while sending can alter the cached reply.
      std::vector<uint8_t> again = hit->second.reply;
      send_(again);
      return;
    }
  }
  Request r;
  r.source = datagram.header.source;
  r.socket = socket;
  r.packetType = datagram.header.packetType;
  r.data = datagram.data();
  std::optional<Reply> reply;
  try {
    r.login = logins_(datagram.header.source);
    reply = served->second.handler(r);
  } catch (const std::exception& e) {
    // A failing handler costs only its own request: no reply goes out and nothing is cached, so a
    // retransmission runs the handler again.
    log_("request to socket " + std::to_string(socket) + " from " + ipx::toString(r.source) +
         " failed: " + e.what());
    return;
  }
  if (!reply) return;
  std::vector<uint8_t> packet = packetFor(r.source, socket, reply->packetType, reply->data);
  std::vector<uint8_t> sent = packet;
  send_(sent);
  // The handler may have closed its own socket (the end of a session).
  served = sockets_.find(socket);
  // The new reply replaces the previous one for this source and socket. With a 10-second window, a
  // repeat after 9 seconds is answered from the cache and one after 10 runs the handler.
  if (caching && served != sockets_.end())
    remember(key, std::move(request), std::move(packet),
             now + served->second.options.retransmitWindow);
}

void Dispatcher::expire(Clock::time_point now) {
  std::erase_if(cache_, [now](const auto& entry) { return entry.second.expires <= now; });
}

void Dispatcher::remember(const CacheKey& key, std::vector<uint8_t> request,
                          std::vector<uint8_t> reply, Clock::time_point expires) {
  // Replacing an existing entry does not grow the cache, so only a new key at the limit pushes out
  // another: the one that expires first, found by a scan of the whole cache.
  if (cache_.size() >= kMaxCachedReplies && !cache_.contains(key)) {
    auto oldest = cache_.begin();
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
      if (it->second.expires < oldest->second.expires) oldest = it;
    if (oldest != cache_.end()) cache_.erase(oldest);
  }
  cache_[key] = CacheEntry{std::move(request), std::move(reply), expires};
}

}  // namespace lx::server
