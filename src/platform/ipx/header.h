// The 30-byte IPX header (all fields big-endian) that starts every packet.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/ipx/address.h"

namespace lx::ipx {

inline constexpr size_t kHeaderSize = 30;
inline constexpr size_t kMaxPacketSize = 576;  // header included
inline constexpr size_t kMaxDataSize = kMaxPacketSize - kHeaderSize;
inline constexpr uint16_t kNoChecksum = 0xFFFF;

enum PacketType : uint8_t { kPacketUnknown = 0, kPacketIpx = 4, kPacketSpx = 5, kPacketNcp = 17 };

struct Header {
  uint16_t checksum = kNoChecksum;
  uint16_t length = kHeaderSize;  // header and data
  uint8_t transportControl = 0;
  uint8_t packetType = kPacketIpx;
  Address destination;
  Address source;
};

// Writes `h` into the first 30 bytes of `out`.
void writeHeader(const Header& h, std::span<uint8_t, kHeaderSize> out);
// Reads the first 30 bytes of `in` as they stand.
Header readHeader(std::span<const uint8_t, kHeaderSize> in);

// The header of a received datagram, or nothing when it is no valid IPX packet: shorter
// than a header, longer than 576 bytes, a checksum other than FFFFh, or a length field
// that disagrees with the datagram's size.
std::optional<Header> parsePacket(std::span<const uint8_t> datagram);

}  // namespace lx::ipx
