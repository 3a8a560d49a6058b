#include "frontend/api/connection.h"

#include <cstdlib>
#include <random>

#include "frontend/api/server_lookup.h"
#include "platform/ipx/address.h"
#include "platform/netware/station.h"

namespace lx::api {
namespace {

Connection gConnection;
ipx::Driver* gDriver = nullptr;

void defaultExitPath(int exitCode) {
  std::exit(exitCode);
}
ExitPath gExitPath = defaultExitPath;

void armReceiveBlock(Connection& c) {
  c.receiveBlock.socket = c.localSocket;
  c.receiveBlock.fragmentCount = 1;
  c.receiveBlock.fragments[0] = {c.reply.data(), static_cast<uint16_t>(kPacketSize)};
}

int16_t ticksSince(uint16_t start, uint16_t now) {
  return static_cast<int16_t>(now - start);
}

// A packet answers the request only when it carries the request's function and, where
// the server echoes one, its number: a late answer to an earlier request (the server
// answered a retransmission too) is passed over and the wait goes on.
bool answersRequest(const Connection& c) {
  uint32_t number = c.reply.requestNumber();
  return c.reply.function() == c.request.function() &&
         (number == 0 || number == c.request.requestNumber());
}

// Whether the receive block holds the answer. Any other packet, whenever it came in
// (while the request was being sent too), is passed over and the block listens again.
bool answered(Connection& c) {
  if (c.receiveBlock.inUse != ipx::kInUseDone) return false;
  if (answersRequest(c)) return true;
  armReceiveBlock(c);
  c.ipx->listenForPacket(c.receiveBlock);
  return false;
}

void waitForReply(Connection& c) {
  ipx::Driver& ipx = *c.ipx;
  uint16_t start = ipx.intervalMarker();
  int retransmissions = 0;
  for (uint32_t passes = 0; !answered(c) && passes < kPollLimit; ++passes) {
    uint16_t now = ipx.intervalMarker();
    ipx.relinquishControl();
    if (ticksSince(start, now) > c.timeout && !answered(c)) {
      ++retransmissions;
      ipx.sendPacket(c.sendBlock);
      start = ipx.intervalMarker();
    }
    if (retransmissions >= kRetransmissions) {
      gExitPath(kNoReplyExitCode);
      return;
    }
  }
  // The poll limit ends the wait; the block must not stay posted into the next request.
  if (c.receiveBlock.inUse != ipx::kInUseDone) ipx.cancelEvent(c.receiveBlock);
}

// The next request number: a random start for each process, so that a program started
// again on the same station does not repeat its predecessor's numbers, then counting up.
uint32_t nextRequestNumber(Connection& c) {
  if (c.requestNumber == 0) c.requestNumber = std::random_device{}();
  if (++c.requestNumber == 0) c.requestNumber = 1;
  return c.requestNumber;
}

// Without an installed driver and shell, the workstation's station provides them.
void useProcessStation() {
  if (gDriver && netWareShell()) return;
  netware::Station* station = netware::processStation();
  if (!station) return;
  if (!gDriver) gDriver = &station->ipx();
  if (!netWareShell()) installNetWareShell(&station->shell());
}

}  // namespace

Connection& connection() {
  return gConnection;
}

void installIpxDriver(ipx::Driver* driver) {
  gDriver = driver;
}

void setExitPath(ExitPath path) {
  gExitPath = path ? path : defaultExitPath;
}

bool Connect(std::string_view serverName) {
  useProcessStation();
  Connection& c = gConnection;
  c.replyPointer = &c.reply;
  c.serverName = std::string(serverName.substr(0, kServerNameMax));
  std::array<uint8_t, kAddressSize> address{};
  if (LookupServerAddress(c.serverName, kFaxApiObjectType, address) != 0) return false;
  return ConnectAddress(address);
}

bool ConnectAddress(std::span<const uint8_t, kAddressSize> address) {
  Connection& c = gConnection;
  c.replyPointer = &c.reply;
  if (gDriver == nullptr) return false;
  c.ipx = gDriver;
  std::copy(address.begin(), address.end(), c.serverAddress.begin());
  PrepareSocket();
  return true;
}

void PrepareSocket() {
  Connection& c = gConnection;
  ipx::Driver& ipx = *c.ipx;
  if (c.receiveBlock.inUse != ipx::kInUseDone) ipx.cancelEvent(c.receiveBlock);
  c.localSocket = ipx::readBe16(&c.serverAddress[10]);
  ipx.openSocket(c.localSocket, ipx::SocketLifetime::kShortLived);
  c.sendBlock = ipx::Ecb{};
  c.receiveBlock = ipx::Ecb{};
  c.request.clear();
  c.reply.clear();
  c.sendBlock.socket = c.localSocket;
  uint16_t transportTicks = 0;
  ipx.getLocalTarget(c.serverAddress, c.sendBlock.immediateAddress, transportTicks);
  c.timeout = timeoutFor(transportTicks);
  c.sendBlock.fragmentCount = 1;
  c.sendBlock.fragments[0] = {c.request.data(), static_cast<uint16_t>(kPacketSize)};
  c.request.setU8(kIpxPacketType, kPacketTypeExchange);
  std::copy(c.serverAddress.begin(), c.serverAddress.end(), c.request.data() + kIpxDestination);
  armReceiveBlock(c);
}

void Transact() {
  Connection& c = gConnection;
  if (c.ipx == nullptr) {  // never connected: nobody can answer
    gExitPath(kNoReplyExitCode);
    return;
  }
  ipx::Driver& ipx = *c.ipx;
  // Replies that arrived late for an earlier request find no listener and are dropped.
  ipx.pump();
  armReceiveBlock(c);
  ipx.listenForPacket(c.receiveBlock);
  c.request.setRequestNumber(nextRequestNumber(c));
  ipx.sendPacket(c.sendBlock);
  waitForReply(c);
}

}  // namespace lx::api
