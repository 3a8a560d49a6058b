// A burst of requests from many stations at once, far more than a UDP socket's default
// buffer holds (about 90 requests of 576 bytes), is answered completely: the server is
// stopped while the burst arrives, so that all of it waits at its socket at the same time.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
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

TEST_F(ServerTest, ABurstFromManyStationsIsAnsweredCompletely) {
  std::vector<std::unique_ptr<ipx::Endpoint>> stations;
  for (int i = 0; i < kStations; ++i) {
    stations.push_back(std::make_unique<ipx::Endpoint>());
    ASSERT_EQ(stations.back()->open({"127.0.0.1", 0, {}}), "");
  }
  ipx::Address faxApi = server_;
  faxApi.socket = kFaxApiSocket;

  ASSERT_EQ(::kill(process_.pid(), SIGSTOP), 0);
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
  ASSERT_EQ(::kill(process_.pid(), SIGCONT), 0);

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
  std::ifstream in(log_);
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(answered, kStations) << log;
}

}  // namespace
}  // namespace lx::testing
