/*
 * Puts a scripted server and the client under test on two IPX endpoints in one thread. ClientRig
 * installs a driver whose wait hook calls FakeServer::serve, so a request is answered while the
 * client waits for its reply. The server must outlive the rig, which keeps a reference to it.
 */
#include "fake_server.h"

#include <cstring>
#include <stdexcept>

#include "platform/ipx/header.h"

namespace lx::api::test {

FakeServer::FakeServer() {
  std::string error = endpoint_.open(ipx::EndpointConfig{});
  if (!error.empty()) throw std::runtime_error(error);
}

void FakeServer::serve() {
  while (auto datagram = endpoint_.receive()) {
    FaxPacket request;
    request.copyFrom(datagram->packet.data(), datagram->packet.size());
    // Recorded before the callback is asked, so requests left unanswered can be checked too.
    requests_.push_back(request);
    sockets_.push_back(datagram->header.destination.socket);
    if (!answer_) continue;
    std::optional<FaxPacket> reply = answer_(request);
    if (!reply) continue;
    ipx::Header h;
    h.packetType = kPacketTypeExchange;
    h.destination = datagram->header.source;
    // The reply comes from the socket the request was sent to.
    h.source = endpoint_.address(datagram->header.destination.socket);
    // Replaces whatever the callback left in the header bytes.
    ipx::writeHeader(h, std::span<uint8_t, ipx::kHeaderSize>(reply->data(), ipx::kHeaderSize));
    endpoint_.send(reply->bytes);
  }
}

FaxPacket replyTo(const FaxPacket& request, uint32_t userId, uint16_t length) {
  FaxPacket reply;
  reply.setFunction(request.function());
  reply.setUserId(userId);
  reply.setLength(length);
  return reply;
}

namespace {
void throwingExit(int code) {
  throw ProgramExit{code};
}
}  // namespace

ClientRig::ClientRig(FakeServer& server, bool frozen) : server_(server), frozen_(frozen) {
  ipx::Endpoint endpoint;
  std::string error = endpoint.open(ipx::EndpointConfig{});
  if (!error.empty()) throw std::runtime_error(error);
  ipx::DriverClock clock;
  clock.ticks = [this] { return ticks(); };
  clock.waitReadable = [this](int fd, int maxMs) {
    server_.serve();
    // Returning before block() is what keeps the virtual time still.
    if (frozen_) return;
    pc::WaitFd wait{fd, false};
    clock_.block(std::span<pc::WaitFd>(&wait, 1), clock_.now() + pc::Micros(maxMs * 1000));
  };
  driver_.emplace(std::move(endpoint), std::move(clock));
  installIpxDriver(&*driver_);
  setExitPath(throwingExit);
}

// The globals point into this object, so they are cleared before driver_ is destroyed.
ClientRig::~ClientRig() {
  installIpxDriver(nullptr);
  setExitPath(nullptr);
  connection().ipx = nullptr;
}

bool ClientRig::connect(uint16_t socket) {
  auto bytes = server_.address(socket).bytes();
  return ConnectAddress(bytes);
}

}  // namespace lx::api::test
