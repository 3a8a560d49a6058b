// A burst of requests from many stations at once, far more than a UDP socket's default
// buffer holds (about 90 requests of 576 bytes), is answered completely. Where the host
// grants the server a buffer for the whole burst, the server is stopped while the burst
// arrives, so that all of it waits at its socket at the same time; on a host that caps
// the buffer lower, the burst arrives while the server runs and its queue must take it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/ipx/endpoint.h"
#include "tests/server/server_fixture.h"

namespace lx::testing {
namespace {

constexpr int kStations = 400;
constexpr uint16_t kFaxApiSocket = 0x8511;
constexpr size_t kFaxPacket = 576;
// What one such datagram costs in the host's accounting of a loopback socket, with room.
constexpr long kAccountedPerDatagram = 1536;

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The receive buffer the server reported at its start, 0 when it did not.
long grantedBuffer(const std::string& log) {
  const std::string mark = "UDP receive buffer ";
  size_t at = log.find(mark);
  return at == std::string::npos ? 0 : std::atol(log.c_str() + at + mark.size());
}

TEST_F(ServerTest, ABurstFromManyStationsIsAnsweredCompletely) {
  std::vector<std::unique_ptr<ipx::Endpoint>> stations;
  for (int i = 0; i < kStations; ++i) {
    stations.push_back(std::make_unique<ipx::Endpoint>());
    ASSERT_EQ(stations.back()->open({"127.0.0.1", 0, {}}), "");
  }
  ipx::Address faxApi = server_;
  faxApi.socket = kFaxApiSocket;

  bool holdsBurst = grantedBuffer(fileText(log_)) >= kStations * kAccountedPerDatagram;
  if (!holdsBurst)
    std::fprintf(stderr, "the host grants too small a receive buffer for the whole burst: "
                         "it arrives while the server runs\n");
  if (holdsBurst) {
    ASSERT_EQ(::kill(process_.pid(), SIGSTOP), 0);
  }
  for (int i = 0; i < kStations; ++i) {
    // Request 80 (the caller's user id) as the front end sends it: a whole 576-byte packet.
    std::vector<uint8_t> packet(kFaxPacket, 0);
    ipx::Header h;
    h.packetType = 4;
    h.destination = faxApi;
    h.source.socket = kFaxApiSocket;
    ipx::writeHeader(h, std::span<uint8_t>(packet).first<ipx::kHeaderSize>());
    packet[ipx::kHeaderSize] = 80;
    ASSERT_TRUE(stations[i]->send(packet));
  }
  if (holdsBurst) {
    ASSERT_EQ(::kill(process_.pid(), SIGCONT), 0);
  }

  // Replies may take their time, but every one is due within a few seconds in all.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int answered = 0;
  for (int i = 0; i < kStations; ++i) {
    std::optional<ipx::Datagram> reply;
    while (!(reply = stations[i]->receive()) && std::chrono::steady_clock::now() < deadline)
      stations[i]->waitReadable(20);
    if (!reply) continue;
    EXPECT_EQ(reply->data()[0], 80) << "station " << i;
    EXPECT_FALSE(stations[i]->receive()) << "a second reply for station " << i;
    ++answered;
  }
  EXPECT_EQ(answered, kStations) << fileText(log_);
}

}  // namespace
}  // namespace lx::testing
