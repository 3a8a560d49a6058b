// One UDP endpoint that carries every IPX socket of a process: one IPX packet per
// datagram. The endpoint's node is its IPv4 address and UDP port.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ipx/address.h"
#include "platform/ipx/header.h"

namespace lx::ipx {

struct EndpointConfig {
  std::string bindAddress = "127.0.0.1";  // IPv4 dotted quad
  uint16_t port = 0;                      // 0 = any free port
  Network network{};                      // 00000000h = this network
  // Receive buffer to ask the host for, in bytes (SO_RCVBUF, and SO_RCVBUFFORCE past the
  // host's limit where the process may); 0 keeps the host's default. The host may grant
  // less; receiveBufferSize() tells what it granted.
  int receiveBuffer = 0;
};

struct Datagram {
  Header header;                // source node replaced by the UDP sender (see receive)
  std::vector<uint8_t> packet;  // the whole packet, header included
  std::span<const uint8_t> data() const {
    return std::span<const uint8_t>(packet).subspan(kHeaderSize);
  }
};

class Endpoint {
 public:
  Endpoint() = default;
  ~Endpoint();
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;
  Endpoint(Endpoint&& other) noexcept;
  Endpoint& operator=(Endpoint&& other) noexcept;

  // Binds the UDP socket (non-blocking, close-on-exec). Returns an error text or "".
  std::string open(const EndpointConfig& config);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // The socket's receive buffer as the host accounts it (SO_RCVBUF as read back, which
  // counts the host's bookkeeping per datagram as well as the data); 0 when not open.
  int receiveBufferSize() const;

  const Network& network() const { return network_; }
  const Node& node() const { return node_; }
  Address address(uint16_t socket) const { return Address{network_, node_, socket}; }

  // Fills in the fields IPX owns in a complete packet (header included): checksum,
  // length, transport control and the source network and node. Returns the header.
  Header stamp(std::span<uint8_t> packet) const;
  // Stamps `packet` and sends it to the node of its destination. Returns false when the
  // packet is shorter than a header or longer than 576 bytes, or the host refused it.
  bool send(std::span<uint8_t> packet);

  // The next valid packet waiting on the socket, without blocking. Invalid datagrams are
  // skipped. The source node in the returned header is the node of the UDP sender, never
  // the one the packet claims, so that a station is always its real address.
  std::optional<Datagram> receive();

  // Blocks up to `timeoutMs` until a datagram is waiting; false on timeout.
  bool waitReadable(int timeoutMs) const;

 private:
  int fd_ = -1;
  Network network_{};
  Node node_{};
};

}  // namespace lx::ipx
