/*
 * Runs IPX drivers inside one process, each on its own loopback endpoint, and sends packets
 * between them. A test opens sockets, hands the driver a control block with its fragments, and
 * sees the block come back with inUse at kInUseDone and a completion code, whether through a
 * packet, an error, a cancel or a close. The receiving driver needs relinquishControl calls for
 * packets to arrive, so waiting means polling. Control blocks and buffers belong to the test and
 * must outlive the operation.
 */
#include "platform/ipx/driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace lx::ipx {
namespace {

// Port 0 lets the system pick a free port, so two drivers can run side by side. With ticks given,
// the clock reads the caller's variable at each call: changing it moves the time, and it must
// outlive the driver.
std::unique_ptr<Driver> makeDriver(uint16_t* ticks = nullptr) {
  Endpoint e;
  EXPECT_EQ(e.open({"127.0.0.1", 0, {}}), "");
  DriverClock clock = hostDriverClock();
  if (ticks) clock.ticks = [ticks] { return *ticks; };
  return std::make_unique<Driver>(std::move(e), clock);
}

struct Buffer {
  std::array<uint8_t, kMaxPacketSize> bytes{};
};

void listenOn(Driver& d, Ecb& ecb, uint16_t socket, Buffer& buffer, uint16_t size = 576) {
  ecb.socket = socket;
  ecb.fragmentCount = 1;
  ecb.fragments[0] = {buffer.bytes.data(), size};
  ASSERT_EQ(d.listenForPacket(ecb), 0);
  EXPECT_EQ(ecb.inUse, kInUseListening);
}

// Sends `payload` from `from`'s socket `fromSocket` to `to`'s socket `toSocket`.
void sendTo(Driver& from, uint16_t fromSocket, const Driver& to, uint16_t toSocket,
            const std::string& payload, Ecb& ecb, Buffer& buffer) {
  // Only the type and the destination are set here; length and source are left to the driver, and
  // the delivery test reads them back. The payload must fit into the buffer behind the 30-byte
  // header.
  Header h;
  h.packetType = kPacketIpx;
  h.destination = to.endpoint().address(toSocket);
  writeHeader(h, std::span<uint8_t>(buffer.bytes).first<kHeaderSize>());
  std::memcpy(buffer.bytes.data() + kHeaderSize, payload.data(), payload.size());
  ecb.socket = fromSocket;
  ecb.fragmentCount = 1;
  ecb.fragments[0] = {buffer.bytes.data(), static_cast<uint16_t>(kHeaderSize + payload.size())};
  from.sendPacket(ecb);
}

void waitFor(Driver& d, const Ecb& ecb) {
  // The limit of 2000 rounds turns a lost packet into a failed check in the caller instead of a
  // hang.
  for (int i = 0; i < 2000 && ecb.inUse != kInUseDone; ++i) d.relinquishControl();
}

TEST(IpxDriver, OpensDynamicAndFixedSockets) {
  auto d = makeDriver();
  // 0 asks for a free socket, and the number chosen comes back in the same variable; a value such
  // as 0x8511 asks for just that socket.
  uint16_t first = 0, second = 0, fixed = 0x8511;
  EXPECT_EQ(d->openSocket(first), kOpenOk);
  EXPECT_EQ(d->openSocket(second), kOpenOk);
  EXPECT_EQ(first, 0x4002);
  EXPECT_EQ(second, 0x4003);
  EXPECT_EQ(d->openSocket(fixed), kOpenOk);
  EXPECT_EQ(d->openSocket(fixed), kOpenAlreadyOpen);
  Ecb ecb;
  ecb.socket = 0x1234;
  ecb.fragmentCount = 1;
  EXPECT_EQ(d->listenForPacket(ecb), kCompletionSocketError);
  EXPECT_EQ(ecb.inUse, kInUseDone);
}

TEST(IpxDriver, DeliversToTheListenerOfTheDestinationSocket) {
  auto a = makeDriver();
  auto b = makeDriver();
  uint16_t sa = 0, sb = 0x5000;
  a->openSocket(sa);
  b->openSocket(sb);
  Ecb listen, send;
  Buffer in, out;
  listenOn(*b, listen, sb, in);
  sendTo(*a, sa, *b, sb, "hello", send, out);
  EXPECT_EQ(send.inUse, kInUseDone);
  EXPECT_EQ(send.completionCode, kCompletionOk);
  waitFor(*b, listen);
  ASSERT_EQ(listen.inUse, kInUseDone);
  EXPECT_EQ(listen.completionCode, kCompletionOk);
  Header h = readHeader(std::span<const uint8_t>(in.bytes).first<kHeaderSize>());
  EXPECT_EQ(h.checksum, 0xFFFF);
  EXPECT_EQ(h.length, kHeaderSize + 5);
  EXPECT_EQ(h.source, a->endpoint().address(sa));
  EXPECT_EQ(listen.immediateAddress, a->endpoint().node());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(in.bytes.data()) + 30, 5), "hello");
}

TEST(IpxDriver, DropsPacketsForSocketsNobodyListensOn) {
  auto a = makeDriver();
  auto b = makeDriver();
  uint16_t sa = 0, sb = 0x5000;
  a->openSocket(sa);
  b->openSocket(sb);
  Ecb send, listen;
  Buffer out, in;
  sendTo(*a, sa, *b, 0x5001, "lost", send, out);  // socket not open on b
  sendTo(*a, sa, *b, sb, "early", send, out);     // open, but no listener yet
  // b has to take in both packets while no listener exists; one still waiting at the endpoint
  // could otherwise reach the listener set up below.
  for (int i = 0; i < 5; ++i) b->relinquishControl();
  listenOn(*b, listen, sb, in);
  for (int i = 0; i < 20; ++i) b->relinquishControl();
  EXPECT_EQ(listen.inUse, kInUseListening);  // neither packet was kept for later
  sendTo(*a, sa, *b, sb, "late", send, out);
  waitFor(*b, listen);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(in.bytes.data()) + 30, 4), "late");
}

TEST(IpxDriver, ScattersOverFragmentsAndReportsShortBuffers) {
  auto a = makeDriver();
  auto b = makeDriver();
  uint16_t sa = 0, sb = 0x5000;
  a->openSocket(sa);
  b->openSocket(sb);
  std::array<uint8_t, 30> header{};
  std::array<uint8_t, 4> tail{};
  Ecb listen, send;
  // 30 bytes for the header and 4 for the text make 34, the exact size of the packet that carries
  // "data".
  listen.socket = sb;
  listen.fragmentCount = 2;
  listen.fragments[0] = {header.data(), 30};
  listen.fragments[1] = {tail.data(), 4};
  b->listenForPacket(listen);
  Buffer out;
  sendTo(*a, sa, *b, sb, "data", send, out);
  waitFor(*b, listen);
  EXPECT_EQ(listen.completionCode, kCompletionOk);
  EXPECT_EQ(std::string(tail.begin(), tail.end()), "data");

  b->listenForPacket(listen);
  sendTo(*a, sa, *b, sb, "longer", send, out);  // 36 bytes into 34
  waitFor(*b, listen);
  EXPECT_EQ(listen.inUse, kInUseDone);
  EXPECT_EQ(listen.completionCode, kCompletionMalformed);
}

TEST(IpxDriver, CloseAndCancelCompleteListenersWithFCh) {
  auto d = makeDriver();
  uint16_t s = 0;
  d->openSocket(s);
  Ecb one, two;
  Buffer b1, b2;
  listenOn(*d, one, s, b1);
  listenOn(*d, two, s, b2);
  EXPECT_EQ(d->cancelEvent(one), 0);
  EXPECT_EQ(one.inUse, kInUseDone);
  EXPECT_EQ(one.completionCode, kCompletionCancelled);
  // The first cancel already completed this block, so a second one finds nothing to cancel.
  EXPECT_EQ(d->cancelEvent(one), 0xF9);
  int esrCalls = 0;
  // The handler is set after listening began and still has to run, so the driver must work on the
  // caller's block and not on a copy. It counts a call only if the completion code is already set,
  // which fixes that order too.
  two.esr = [&esrCalls](Ecb& e) { esrCalls += e.completionCode == kCompletionCancelled; };
  d->closeSocket(s);
  EXPECT_EQ(two.inUse, kInUseDone);
  EXPECT_EQ(esrCalls, 1);
  EXPECT_EQ(d->listenForPacket(two), kCompletionSocketError);
}

TEST(IpxDriver, SendRejectsMalformedControlBlocks) {
  auto d = makeDriver();
  uint16_t s = 0;
  d->openSocket(s);
  Ecb ecb;
  ecb.socket = s;
  d->sendPacket(ecb);  // no fragments
  EXPECT_EQ(ecb.completionCode, kCompletionMalformed);
  std::array<uint8_t, 20> small{};
  ecb.fragmentCount = 1;
  ecb.fragments[0] = {small.data(), 20};  // shorter than a header
  d->sendPacket(ecb);
  EXPECT_EQ(ecb.completionCode, kCompletionMalformed);
  EXPECT_EQ(ecb.inUse, kInUseDone);
}

TEST(IpxDriver, LocalTargetAndIntervalMarker) {
  uint16_t ticks = 0xFFFE;
  auto d = makeDriver(&ticks);
  // The network is left at zero, which counts as local; network 9 further down has no path.
  Address target{{}, nodeFor(0x7F000001, 4451), 0x0451};
  std::array<uint8_t, 6> immediate{};
  uint16_t time = 0;
  EXPECT_EQ(d->getLocalTarget(target.bytes(), immediate, time), 0);
  EXPECT_EQ(immediate, target.node);
  EXPECT_EQ(time, 1);
  d->setTransportTicks(12);
  d->getLocalTarget(target.bytes(), immediate, time);
  EXPECT_EQ(time, 12);
  d->setTransportTicks(0);  // never 0
  d->getLocalTarget(target.bytes(), immediate, time);
  EXPECT_EQ(time, 1);
  target.network = {0, 0, 0, 9};
  EXPECT_EQ(d->getLocalTarget(target.bytes(), immediate, time), kCompletionNoPath);
  EXPECT_EQ(d->intervalMarker(), 0xFFFE);
  ticks = 3;  // the 16-bit marker wraps
  // 3 - 0xFFFE is 5 modulo 65536, but both operands are widened to int first and give -65531; the
  // cast brings the difference back to 16 bits.
  EXPECT_EQ(static_cast<uint16_t>(d->intervalMarker() - 0xFFFE), 5);
}

TEST(IpxDriver, HostClockRunsAtEighteenTicksPerSecond) {
  DriverClock c = hostDriverClock();
  uint16_t start = c.ticks();
  auto begin = std::chrono::steady_clock::now();
  // At 18 ticks a second two edges come within about 110 ms; 400 waits of 5 ms give up after some
  // two seconds if the clock stands still.
  for (int i = 0; i < 400 && static_cast<uint16_t>(c.ticks() - start) < 2; ++i)
    c.waitReadable(-1, 5);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  begin)
                .count();
  EXPECT_GE(static_cast<uint16_t>(c.ticks() - start), 2);
  EXPECT_GE(ms, 50);  // two tick edges are at least one tick (55 ms) apart
}

}  // namespace
}  // namespace lx::ipx
