/*
 * Converts between IPv4 endpoints, IPX nodes and the 12-byte address form through the big-endian
 * helpers, so the bytes come out the same on every host.
 */
#include "platform/ipx/address.h"

#include <cstdio>

namespace lx::ipx {

Node nodeFor(uint32_t ipv4, uint16_t port) {
  Node n{};
  writeBe32(n.data(), ipv4);
  writeBe16(n.data() + 4, port);
  return n;
}

uint32_t nodeIpv4(const Node& node) {
  return readBe32(node.data());
}
uint16_t nodePort(const Node& node) {
  return readBe16(node.data() + 4);
}

std::array<uint8_t, kAddressSize> Address::bytes() const {
  std::array<uint8_t, kAddressSize> b{};
  for (size_t i = 0; i < 4; ++i) b[i] = network[i];
  for (size_t i = 0; i < 6; ++i) b[4 + i] = node[i];
  writeBe16(b.data() + 10, socket);
  return b;
}

Address Address::fromBytes(std::span<const uint8_t, kAddressSize> b) {
  Address a;
  for (size_t i = 0; i < 4; ++i) a.network[i] = b[i];
  for (size_t i = 0; i < 6; ++i) a.node[i] = b[4 + i];
  a.socket = readBe16(b.data() + 10);
  return a;
}

// The text is 8 + 1 + 12 + 1 + 4 = 26 characters, so it fits the buffer with its terminator.
std::string toString(const Address& a) {
  char text[32];
  std::snprintf(text, sizeof text, "%08X:%02X%02X%02X%02X%02X%02X:%04X", readBe32(a.network.data()),
                a.node[0], a.node[1], a.node[2], a.node[3], a.node[4], a.node[5], a.socket);
  return text;
}

}  // namespace lx::ipx
