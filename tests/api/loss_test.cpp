// A phone book entry added through a relay that loses 30% of the datagrams in both
// directions exists exactly once: retransmitted changes are not carried out twice. The
// relay drops 3 of every 10 datagrams in a fixed pattern, so that requests and replies
// of the adds are lost alike and the test is the same on every run.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "frontend/api/catalogue.h"
#include "frontend/api/connection.h"
#include "live_server.h"

namespace lx::api {
namespace {

using test::LiveServer;
using test::Station;

// Forwards datagrams between one client and the server, dropping some when lossy.
class LossyRelay {
 public:
  explicit LossyRelay(uint16_t serverPort) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback(0);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    server_ = loopback(serverPort);
    thread_ = std::thread([this] { run(); });
  }
  ~LossyRelay() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  uint16_t port() const { return port_; }
  void setLossy(bool lossy) { lossy_ = lossy; }
  // Dropped requests and replies of one function.
  int droppedRequests(uint8_t function) const { return droppedRequests_[function]; }
  int droppedReplies(uint8_t function) const { return droppedReplies_[function]; }

 private:
  static sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
  }
  void run() {
    constexpr bool kDrop[10] = {true, false, false, false, true, false, false, true, false, false};
    int position = 0;
    uint8_t buffer[2048];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t n =
          ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n <= 0) continue;
      bool fromServer = from.sin_port == server_.sin_port;
      if (!fromServer) client_ = from;
      if (lossy_ && n > 30 && kDrop[position++ % 10]) {
        (fromServer ? droppedReplies_ : droppedRequests_)[buffer[30]]++;
        continue;
      }
      const sockaddr_in& to = fromServer ? client_ : server_;
      ::sendto(fd_, buffer, static_cast<size_t>(n), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
    }
  }

  int fd_ = -1;
  uint16_t port_ = 0;
  sockaddr_in server_{};
  sockaddr_in client_{};
  std::atomic<bool> lossy_{false};
  std::array<std::atomic<int>, 256> droppedRequests_{};
  std::array<std::atomic<int>, 256> droppedReplies_{};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The host clock running 50 times faster, so that a timeout of 200 ticks takes 0.2 s.
ipx::DriverClock fastClock() {
  ipx::DriverClock clock = ipx::hostDriverClock();
  auto start = std::chrono::steady_clock::now();
  clock.ticks = [start] {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    return static_cast<uint16_t>(us * 50 * 182 / 10000000);
  };
  return clock;
}

struct NoReply {};
void noReply(int) {
  throw NoReply{};
}

TEST(Loss, PhoneBookEntryAddedUnderLossExistsOnce) {
  setExitPath(noReply);
  LiveServer server;
  LossyRelay relay(server.port());
  ipx::Address viaRelay{{}, ipx::nodeFor(0x7F000001, relay.port()), ipx::kFileServerSocket};
  Station station(viaRelay, fastClock());
  ASSERT_TRUE(station.login(LiveServer::kUser, test::kPassword));
  viaRelay.socket = 0x8511;
  ASSERT_TRUE(ConnectAddress(viaRelay.bytes()));
  OpenSession();
  uint32_t user = WhoAmI().userId;
  ASSERT_EQ(CountPhoneBookEntries(user), 0);

  relay.setLossy(true);
  PhoneBookEntry entry;
  entry.setName("Verlust");
  entry.setNumber("0815");
  try {
    for (int i = 0; i < 3; ++i) {
      AddPhoneBookEntry(user, entry);
      entry.setName("Verlust " + std::to_string(i));
      CountPhoneBookEntries(user);  // a request between two adds, as the front end sends it
    }
  } catch (const NoReply&) {
    ADD_FAILURE() << "no reply within five transmissions";
  }
  relay.setLossy(false);
  EXPECT_GT(relay.droppedRequests(44), 0);
  EXPECT_GT(relay.droppedReplies(44), 0);
  EXPECT_EQ(CountPhoneBookEntries(user), 3);
  std::vector<std::string> names;
  for (uint16_t i = 0; i < 3; ++i) {
    PhoneBookEntry read;
    ReadPhoneBookEntry(user, i, read);
    names.push_back(read.name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Verlust", "Verlust 0", "Verlust 1"}));
  CloseSession();
  setExitPath(nullptr);
}

}  // namespace
}  // namespace lx::api
