/*
 * Pins the byte layout of the IPX header and address and the checks on a received packet; packetOf
 * builds a valid packet, which the parse test then spoils one byte at a time.
 */
#include "platform/ipx/header.h"

#include <gtest/gtest.h>

#include <vector>

namespace lx::ipx {
namespace {

// The size counts header and data and must be at least 30, because the header is written over the
// first 30 bytes; the rest stays 0xAA.
std::vector<uint8_t> packetOf(size_t size) {
  std::vector<uint8_t> p(size, 0xAA);
  Header h;
  h.length = static_cast<uint16_t>(size);
  h.packetType = kPacketNcp;
  h.destination = {{0, 0, 0, 1}, nodeFor(0x7F000001, 4451), 0x0451};
  h.source = {{0, 0, 0, 1}, nodeFor(0x0A000002, 0x1234), 0x4002};
  writeHeader(h, std::span<uint8_t>(p).first<kHeaderSize>());
  return p;
}

TEST(IpxHeader, WritesEveryFieldBigEndianAtItsOffset) {
  auto p = packetOf(40);
  std::vector<uint8_t> expected = {
      0xFF, 0xFF, 0x00, 40, 0x00, 17,                                 // 00..05
      0,    0,    0,    1,  0x7F, 0,  0, 1, 0x11, 0x63, 0x04, 0x51,   // dest
      0,    0,    0,    1,  0x0A, 0,  0, 2, 0x12, 0x34, 0x40, 0x02};  // src
  EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 30), expected);
  Header h = readHeader(std::span<const uint8_t>(p).first<kHeaderSize>());
  EXPECT_EQ(h.destination.socket, 0x0451);
  EXPECT_EQ(nodePort(h.source.node), 0x1234);
  EXPECT_EQ(nodeIpv4(h.destination.node), 0x7F000001u);
}

TEST(IpxHeader, ParseAcceptsOnlyWellFormedPackets) {
  EXPECT_TRUE(parsePacket(packetOf(30)));
  EXPECT_TRUE(parsePacket(packetOf(576)));
  EXPECT_FALSE(parsePacket(std::vector<uint8_t>(29, 0xFF)));  // shorter than a header
  // One byte above the largest accepted size of 576, though its length field is correct.
  auto tooLong = packetOf(577);
  EXPECT_FALSE(parsePacket(tooLong));
  auto badChecksum = packetOf(40);
  badChecksum[1] = 0xFE;
  EXPECT_FALSE(parsePacket(badChecksum));
  auto badLength = packetOf(40);
  badLength[3] = 41;  // claims more than the datagram holds
  EXPECT_FALSE(parsePacket(badLength));
}

TEST(IpxAddress, TwelveByteFormRoundTrips) {
  Address a{{1, 2, 3, 4}, nodeFor(0xC0A80001, 0xBEEF), 0x8511};
  auto bytes = a.bytes();
  EXPECT_EQ(bytes[10], 0x85);
  EXPECT_EQ(bytes[11], 0x11);
  EXPECT_EQ(Address::fromBytes(bytes), a);
  EXPECT_EQ(toString(a), "01020304:C0A80001BEEF:8511");
}

}  // namespace
}  // namespace lx::ipx
