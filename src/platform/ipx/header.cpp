/*
 * Translates between the Header struct and its 30 wire bytes field by field, so struct padding and
 * host byte order do not matter.
 */
#include "platform/ipx/header.h"

namespace lx::ipx {

void writeHeader(const Header& h, std::span<uint8_t, kHeaderSize> out) {
  writeBe16(out.data(), h.checksum);
  writeBe16(out.data() + 2, h.length);
  out[4] = h.transportControl;
  out[5] = h.packetType;
  auto d = h.destination.bytes();
  auto s = h.source.bytes();
  // The destination fills bytes 6 to 17 and the source 18 to 29, which puts the source socket at
  // byte 28.
  for (size_t i = 0; i < kAddressSize; ++i) {
    out[6 + i] = d[i];
    out[18 + i] = s[i];
  }
}

Header readHeader(std::span<const uint8_t, kHeaderSize> in) {
  Header h;
  h.checksum = readBe16(in.data());
  h.length = readBe16(in.data() + 2);
  h.transportControl = in[4];
  h.packetType = in[5];
  h.destination = Address::fromBytes(in.subspan<6, kAddressSize>());
  h.source = Address::fromBytes(in.subspan<18, kAddressSize>());
  return h;
}

std::optional<Header> parsePacket(std::span<const uint8_t> datagram) {
  if (datagram.size() < kHeaderSize || datagram.size() > kMaxPacketSize) return std::nullopt;
  Header h = readHeader(datagram.first<kHeaderSize>());
  // Example: a 100-byte datagram needs the length bytes 00 64.
  if (h.checksum != kNoChecksum || h.length != datagram.size()) return std::nullopt;
  return h;
}

}  // namespace lx::ipx
