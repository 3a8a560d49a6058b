// IPX addresses: network (4 bytes), node (6 bytes) and socket number. Over UDP a node is
// the endpoint's IPv4 address followed by its UDP port, both big-endian.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace lx::ipx {

using Network = std::array<uint8_t, 4>;
using Node = std::array<uint8_t, 6>;

inline constexpr Node kBroadcastNode = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr size_t kAddressSize = 12;  // net 4, node 6, socket 2 (all big-endian)

// Socket numbers are held as plain values: 0x0451 is socket 0451h, sent as the bytes 04 51.
inline constexpr uint16_t kFileServerSocket = 0x0451;

inline uint16_t readBe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline uint32_t readBe32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline void writeBe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void writeBe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Node of a UDP endpoint; `ipv4` and `port` in host order.
Node nodeFor(uint32_t ipv4, uint16_t port);
uint32_t nodeIpv4(const Node& node);
uint16_t nodePort(const Node& node);

struct Address {
  Network network{};
  Node node{};
  uint16_t socket = 0;

  // The 12-byte wire form (as in a NET_ADDRESS property or an IPX header).
  std::array<uint8_t, kAddressSize> bytes() const;
  static Address fromBytes(std::span<const uint8_t, kAddressSize> bytes);
  // The same station: network and node equal (the socket may differ).
  bool sameStation(const Address& other) const {
    return network == other.network && node == other.node;
  }
  bool operator==(const Address&) const = default;
};

// "00000000:7F0000011163:0451" for logs.
std::string toString(const Address& address);

}  // namespace lx::ipx
