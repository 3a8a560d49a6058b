// The IPX driver as DOS programs call it (entry point of INT 2Fh AX=7A00h): sockets,
// event control blocks, local targets, the interval marker and relinquish control.
// Send, listen, local target, interval marker and relinquish control pump the UDP
// endpoint, so a program that polls an ECB's in-use flag between them sees its packets
// arrive.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/ipx/endpoint.h"

namespace lx::ipx {

// In-use values of an ECB.
enum InUse : uint8_t {
  kInUseDone = 0x00,
  kInUseListening = 0xFE,
  kInUseSending = 0xFF,
};

// Completion codes of an ECB and results of the driver functions.
enum Completion : uint8_t {
  kCompletionOk = 0x00,
  kCompletionNoPath = 0xFA,  // get local target: no route
  kCompletionCancelled = 0xFC,
  kCompletionMalformed = 0xFD,      // no fragments, packet too long, buffer too small
  kCompletionUndeliverable = 0xFE,  // send: the host did not take the datagram
  kCompletionSocketError = 0xFF,    // socket not open
};

// Results of open socket.
enum OpenResult : uint8_t { kOpenOk = 0x00, kOpenTableFull = 0xFE, kOpenAlreadyOpen = 0xFF };

enum class SocketLifetime : uint8_t { kShortLived = 0x00, kLongLived = 0xFF };

struct EcbFragment {
  uint8_t* address = nullptr;
  uint16_t size = 0;
};

inline constexpr size_t kMaxFragments = 4;  // a 60-byte ECB holds four descriptors

// Event control block. The caller owns it and keeps it alive while it is in use.
struct Ecb {
  Ecb* link = nullptr;
  std::function<void(Ecb&)> esr;  // event service routine, called after completion
  uint8_t inUse = kInUseDone;
  uint8_t completionCode = kCompletionOk;
  uint16_t socket = 0;  // socket number (0x0451 = 0451h)
  std::array<uint8_t, 4> ipxWorkspace{};
  std::array<uint8_t, 12> driverWorkspace{};
  std::array<uint8_t, 6> immediateAddress{};  // send: first hop; receive: the sender's node
  uint16_t fragmentCount = 0;
  std::array<EcbFragment, kMaxFragments> fragments{};
};

// Source of the 18.2 Hz tick count and of the blocking wait.
struct DriverClock {
  std::function<uint16_t()> ticks;  // free-running tick counter (low 16 bits)
  // Blocks up to `maxMs` or until `fd` is readable.
  std::function<void(int fd, int maxMs)> waitReadable;
};

// Monotonic host clock at 18.2065 Hz and a plain poll() wait.
DriverClock hostDriverClock();

class Driver {
 public:
  explicit Driver(Endpoint endpoint, DriverClock clock = hostDriverClock());
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Function 0. `socket` 0 asks for a dynamic number (4000h..7FFFh); the opened number
  // is stored back. Every socket, short- or long-lived, closes with the driver, that is
  // with the process that owns it.
  uint8_t openSocket(uint16_t& socket, SocketLifetime lifetime = SocketLifetime::kShortLived);
  // Function 1: cancels the socket's pending ECBs (in-use 0, completion FCh).
  void closeSocket(uint16_t socket);
  // Function 2: `address` is 12 bytes (net, node, socket). Immediate address and the
  // one-way transport time in ticks (setTransportTicks, never 0).
  uint8_t getLocalTarget(std::span<const uint8_t, kAddressSize> address,
                         std::array<uint8_t, 6>& immediate, uint16_t& transportTicks);
  // Function 3: the ECB's fragments hold the packet, fragment 0 starting with the header
  // (the caller sets packet type and destination). Completes before it returns.
  void sendPacket(Ecb& ecb);
  // Function 4: posts a listening ECB. FFh when its socket is not open.
  uint8_t listenForPacket(Ecb& ecb);
  // Function 6: cancels a listening ECB (completion FCh). F9h when it is not pending.
  uint8_t cancelEvent(Ecb& ecb);
  // Function 8.
  uint16_t intervalMarker();
  // Function 9: this station's network and node (12 bytes, socket 0).
  Address internetworkAddress() const { return endpoint_.address(0); }
  // Function 0Ah: delivers waiting packets, blocking briefly (about 1 ms) when none is.
  void relinquishControl();

  // The transport time local target reports for every reachable address: 1 tick (a
  // datagram on this host or a LAN arrives well within one tick) unless set; 0 counts as 1.
  void setTransportTicks(uint16_t ticks) { transportTicks_ = ticks ? ticks : 1; }
  uint16_t transportTicks() const { return transportTicks_; }

  // Delivers every packet waiting on the endpoint to its listening ECB.
  void pump();
  int fd() const { return endpoint_.fd(); }
  const Endpoint& endpoint() const { return endpoint_; }

 private:
  struct Socket {
    std::vector<Ecb*> listening;  // oldest first
  };

  void deliver(const Datagram& datagram);
  static void complete(Ecb& ecb, uint8_t code);

  Endpoint endpoint_;
  DriverClock clock_;
  std::map<uint16_t, Socket> sockets_;
  uint16_t nextDynamic_ = 0x4002;
  uint16_t transportTicks_ = 1;
};

}  // namespace lx::ipx
