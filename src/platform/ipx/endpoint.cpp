/*
 * Carries IPX packets over one non-blocking UDP socket, using the node itself as the UDP address,
 * so no routing table is needed. open binds the socket and derives this station's node from the
 * bound address; send stamps that node into the header and reads the target from the destination
 * node. receive goes the other way, replacing the claimed source node with the real sender. The
 * descriptor is -1 whenever the endpoint is closed, and the methods that use the socket test for
 * that first.
 */
#include "platform/ipx/endpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace lx::ipx {

namespace {

sockaddr_in socketAddressOf(const Node& node) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(nodeIpv4(node));
  sa.sin_port = htons(nodePort(node));
  return sa;
}

}  // namespace

Endpoint::~Endpoint() {
  close();
}

// The source is left with -1, so only one of the two objects closes the descriptor.
Endpoint::Endpoint(Endpoint&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), network_(other.network_), node_(other.node_) {}

Endpoint& Endpoint::operator=(Endpoint&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    network_ = other.network_;
    node_ = other.node_;
  }
  return *this;
}

std::string Endpoint::open(const EndpointConfig& config) {
  close();
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(config.port);
  if (inet_pton(AF_INET, config.bindAddress.c_str(), &sa.sin_addr) != 1)
    return "not an IPv4 address: " + config.bindAddress;
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::string("socket: ") + std::strerror(errno);
  if (config.receiveBuffer > 0 &&
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &config.receiveBuffer, sizeof config.receiveBuffer) !=
          0) {
    // The text is built before the descriptor is closed, because close may change errno.
    std::string error = std::string("SO_RCVBUF: ") + std::strerror(errno);
    ::close(fd);
    return error;
  }
#ifdef SO_RCVBUFFORCE
  // Past the host's limit only a privileged process gets more; others keep what they got.
  int granted = 0;
  socklen_t grantedSize = sizeof granted;
  if (config.receiveBuffer > 0 && ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &grantedSize) == 0 &&
      granted < config.receiveBuffer)
    (void)::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &config.receiveBuffer,
                       sizeof config.receiveBuffer);
#endif
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    std::string error = std::string("bind ") + config.bindAddress + ":" +
                        std::to_string(config.port) + ": " + std::strerror(errno);
    ::close(fd);
    return error;
  }
  // With port 0 the host picks the port at bind, so the real one has to be read back before the
  // node can be built.
  socklen_t len = sizeof sa;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  // The member is set only after every step that can fail, so a failed open leaves the endpoint
  // closed.
  fd_ = fd;
  network_ = config.network;
  node_ = nodeFor(ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port));
  return "";
}

int Endpoint::receiveBufferSize() const {
  int size = 0;
  socklen_t len = sizeof size;
  if (fd_ < 0 || ::getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, &len) != 0) return 0;
  return size;
}

void Endpoint::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// The packet must hold at least 30 bytes. Destination, packet type and source socket stay as the
// caller set them.
Header Endpoint::stamp(std::span<uint8_t> packet) const {
  Header h = readHeader(packet.first<kHeaderSize>());
  h.checksum = kNoChecksum;
  h.length = static_cast<uint16_t>(packet.size());
  h.transportControl = 0;
  h.source.network = network_;
  h.source.node = node_;
  writeHeader(h, packet.first<kHeaderSize>());
  return h;
}

bool Endpoint::send(std::span<uint8_t> packet) {
  if (fd_ < 0 || packet.size() < kHeaderSize || packet.size() > kMaxPacketSize) return false;
  Header h = stamp(packet);
  sockaddr_in to = socketAddressOf(h.destination.node);
  ssize_t n =
      ::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  return n == static_cast<ssize_t>(packet.size());
}

std::optional<Datagram> Endpoint::receive() {
  if (fd_ < 0) return std::nullopt;
  // MSG_TRUNC makes recvfrom report the datagram's full length even when it is cut to the buffer.
  // A 700-byte datagram thus returns 700 and is skipped below instead of passing as a shorter
  // packet.
  uint8_t buffer[kMaxPacketSize + 1];
  for (;;) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n =
        ::recvfrom(fd_, buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;  // EAGAIN or an error left by an earlier send (ECONNREFUSED)
    }
    if (static_cast<size_t>(n) > kMaxPacketSize) continue;
    std::span<const uint8_t> bytes(buffer, static_cast<size_t>(n));
    auto header = parsePacket(bytes);
    if (!header) continue;
    // Only the node is replaced; the source network and socket stay as the packet states them.
    header->source.node = nodeFor(ntohl(from.sin_addr.s_addr), ntohs(from.sin_port));
    Datagram d{*header, std::vector<uint8_t>(bytes.begin(), bytes.end())};
    // The corrected header goes back into the bytes too, so the copy a listener gets agrees with
    // d.header.
    writeHeader(d.header, std::span<uint8_t>(d.packet).first<kHeaderSize>());
    return d;
  }
}

bool Endpoint::waitReadable(int timeoutMs) const {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  for (;;) {
    int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

}  // namespace lx::ipx
