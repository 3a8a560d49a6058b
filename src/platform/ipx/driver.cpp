/*
 * Moves packets between caller-owned ECBs and one UDP endpoint, with no thread of its own:
 * datagrams are taken in only while a caller is inside a method that pumps. An ECB posted by
 * listenForPacket waits as a raw pointer in its socket's list until deliver fills the oldest one
 * for the destination socket. deliver, closeSocket and cancelEvent take an ECB off its list before
 * complete sets the code, clears in-use and runs the ESR, so the ESR may post the same ECB again.
 */
#include "platform/ipx/driver.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace lx::ipx {

namespace {

constexpr size_t kMaxSockets = 150;
constexpr uint16_t kDynamicFirst = 0x4000;
constexpr uint16_t kDynamicLast = 0x7FFF;
constexpr int kRelinquishMs = 1;

// Call only after fragmentsValid: the count is the caller's and could run past the four-entry
// array.
size_t fragmentTotal(const Ecb& ecb) {
  size_t total = 0;
  for (size_t i = 0; i < ecb.fragmentCount; ++i) total += ecb.fragments[i].size;
  return total;
}

bool fragmentsValid(const Ecb& ecb) {
  if (ecb.fragmentCount == 0 || ecb.fragmentCount > kMaxFragments) return false;
  for (size_t i = 0; i < ecb.fragmentCount; ++i)
    if (ecb.fragments[i].address == nullptr && ecb.fragments[i].size != 0) return false;
  return true;
}

}  // namespace

DriverClock hostDriverClock() {
  DriverClock c;
  c.ticks = [] {
    using namespace std::chrono;
    // The product below is 128 bits wide because nanoseconds times 1193182 pass 64 bits after
    // about 4.3 hours. One second gives 18 ticks, and the 16-bit result wraps about once an hour.
    auto ns = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    // 18.2065 ticks per second = 1193182 / 65536.
    return static_cast<uint16_t>(static_cast<unsigned __int128>(ns) * 1193182 /
                                 (65536ull * 1000000000ull));
  };
  c.waitReadable = [](int fd, int maxMs) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, maxMs);
  };
  return c;
}

Driver::Driver(Endpoint endpoint, DriverClock clock)
    : endpoint_(std::move(endpoint)), clock_(std::move(clock)) {}

Driver::~Driver() {
  for (auto& [number, socket] : sockets_)
    for (Ecb* ecb : socket.listening) complete(*ecb, kCompletionCancelled);
}

uint8_t Driver::openSocket(uint16_t& socket, SocketLifetime) {
  if (sockets_.size() >= kMaxSockets) return kOpenTableFull;
  if (socket == 0) {
    for (int tries = 0; tries <= kDynamicLast - kDynamicFirst; ++tries) {
      uint16_t candidate = nextDynamic_;
      // The search goes on from the last number handed out and wraps from 7FFFh to 4000h, so a
      // number just closed is not reused at once.
      nextDynamic_ = candidate == kDynamicLast ? kDynamicFirst : candidate + 1;
      if (!sockets_.contains(candidate)) {
        socket = candidate;
        break;
      }
    }
    if (socket == 0) return kOpenTableFull;
  } else if (sockets_.contains(socket)) {
    return kOpenAlreadyOpen;
  }
  sockets_[socket] = Socket{};
  return kOpenOk;
}

void Driver::closeSocket(uint16_t socket) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end()) return;
  // The list is moved out and the socket erased first, so an ESR finds the socket closed and can
  // open or close sockets without disturbing the loop.
  std::vector<Ecb*> pending = std::move(it->second.listening);
  sockets_.erase(it);
  for (Ecb* ecb : pending) complete(*ecb, kCompletionCancelled);
}

uint8_t Driver::getLocalTarget(std::span<const uint8_t, kAddressSize> address,
                               std::array<uint8_t, 6>& immediate, uint16_t& transportTicks) {
  pump();
  Address target = Address::fromBytes(address);
  // Network 0 stands for the local network and passes; any other must equal the endpoint's.
  if (target.network != Network{} && target.network != endpoint_.network())
    return kCompletionNoPath;
  immediate = target.node;
  transportTicks = transportTicks_;
  return kCompletionOk;
}

void Driver::sendPacket(Ecb& ecb) {
  pump();
  ecb.inUse = kInUseSending;
  size_t total = fragmentsValid(ecb) ? fragmentTotal(ecb) : 0;
  // Fragment 0 must hold the whole header by itself, because the stamped header is copied back
  // there. Invalid fragments count as a total of 0 and fail here too.
  if (total < kHeaderSize || total > kMaxPacketSize || ecb.fragments[0].size < kHeaderSize) {
    complete(ecb, kCompletionMalformed);
    return;
  }
  std::vector<uint8_t> packet;
  packet.reserve(total);
  for (size_t i = 0; i < ecb.fragmentCount; ++i) {
    const EcbFragment& f = ecb.fragments[i];
    packet.insert(packet.end(), f.address, f.address + f.size);
  }
  // The source socket is the ECB's; the header fields IPX fills go back into fragment 0.
  writeBe16(packet.data() + 28, ecb.socket);
  // Stamped here although Endpoint::send stamps again: a broadcast goes straight to deliver and
  // needs its source and length filled in.
  Header h = endpoint_.stamp(packet);
  bool sent = true;
  if (h.destination.node == kBroadcastNode)
    deliver(Datagram{h, packet});  // broadcasts loop back to this station only
  else
    sent = endpoint_.send(packet);
  std::memcpy(ecb.fragments[0].address, packet.data(), kHeaderSize);
  complete(ecb, sent ? kCompletionOk : kCompletionUndeliverable);
}

uint8_t Driver::listenForPacket(Ecb& ecb) {
  auto it = sockets_.find(ecb.socket);
  if (it == sockets_.end()) {
    complete(ecb, kCompletionSocketError);
    return kCompletionSocketError;
  }
  ecb.completionCode = kCompletionOk;
  ecb.inUse = kInUseListening;
  auto& listening = it->second.listening;
  // Posting an ECB that already listens keeps its place; a second entry would stay behind after
  // the first was completed.
  if (std::find(listening.begin(), listening.end(), &ecb) == listening.end())
    listening.push_back(&ecb);
  pump();
  return kCompletionOk;
}

uint8_t Driver::cancelEvent(Ecb& ecb) {
  for (auto& [number, socket] : sockets_) {
    auto& l = socket.listening;
    auto it = std::find(l.begin(), l.end(), &ecb);
    if (it == l.end()) continue;
    l.erase(it);
    complete(ecb, kCompletionCancelled);
    return kCompletionOk;
  }
  return 0xF9;  // the ECB is not pending
}

uint16_t Driver::intervalMarker() {
  pump();
  return clock_.ticks();
}

void Driver::relinquishControl() {
  pump();
  // The first pump has drained the queue, so this wait sleeps until something new arrives or the
  // time is up.
  if (endpoint_.isOpen()) clock_.waitReadable(endpoint_.fd(), kRelinquishMs);
  pump();
}

void Driver::pump() {
  while (auto datagram = endpoint_.receive()) deliver(*datagram);
}

void Driver::deliver(const Datagram& datagram) {
  auto it = sockets_.find(datagram.header.destination.socket);
  if (it == sockets_.end() || it->second.listening.empty()) return;  // nobody listens
  Ecb& ecb = *it->second.listening.front();
  it->second.listening.erase(it->second.listening.begin());
  ecb.immediateAddress = datagram.header.source.node;
  if (!fragmentsValid(ecb) || fragmentTotal(ecb) < datagram.packet.size()) {
    complete(ecb, kCompletionMalformed);
    return;
  }
  size_t offset = 0;
  for (size_t i = 0; i < ecb.fragmentCount && offset < datagram.packet.size(); ++i) {
    const EcbFragment& f = ecb.fragments[i];
    // Example: a 100-byte packet for fragments of 30 and 512 bytes puts 30 bytes in the first and
    // 70 in the second.
    size_t n = std::min<size_t>(f.size, datagram.packet.size() - offset);
    std::memcpy(f.address, datagram.packet.data() + offset, n);
    offset += n;
  }
  complete(ecb, kCompletionOk);
}

void Driver::complete(Ecb& ecb, uint8_t code) {
  ecb.completionCode = code;
  ecb.inUse = kInUseDone;  // last: the caller polls this flag
  if (ecb.esr) ecb.esr(ecb);
}

}  // namespace lx::ipx
