// The shell's own state: connection table, preferred connection, capture flags, and
// their persistence between program runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <fstream>

#include "platform/netware/shell.h"
#include "platform/netware/shell_state.h"

namespace lx::netware {
namespace {

// The number is the last two digits of the port, so 4451 gives 51 and 4453 gives 53: connections
// differ in number as well as in address.
ShellConnection connectionTo(const std::string& name, uint16_t port) {
  ShellConnection c;
  c.serverName = name;
  c.server = {{}, ipx::nodeFor(0x7F000001, port), ipx::kFileServerSocket};
  c.number = port % 100;
  c.loginName = "DEMO";
  c.objectId = 0x00000002;
  return c;
}

struct ShellFixture : ::testing::Test {
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's state.
    dir = (std::filesystem::temp_directory_path() /
           ("lxshell-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
    // Connections count from 1 while the array counts from 0: slots 0 and 2 are connections 1 and
    // 3, and connection 2 stays free for the tests that need an unused one.
    ShellState s;
    s.connections[0] = connectionTo("FS1", 4451);
    s.connections[2] = connectionTo("FS3", 4453);
    s.primary = 1;
    ASSERT_TRUE(saveShellState(dir, s));
    // Port 0 lets the system choose a free port. The endpoint has to be open before it is moved
    // into the driver, and is not used here after that.
    ASSERT_EQ(endpoint.open({"127.0.0.1", 0, {}}), "");
    driver = std::make_unique<ipx::Driver>(std::move(endpoint));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string dir;
  ipx::Endpoint endpoint;
  std::unique_ptr<ipx::Driver> driver;
};

TEST(ShellStateText, RoundTripsAndIgnoresWhatItCannotUse) {
  ShellState s;
  s.connections[1] = connectionTo("FS2", 4452);
  s.preferred = 2;
  s.primary = 2;
  s.broadcastMode = 3;
  s.stationPort = 40000;
  s.capture[2][capture::kQueueSet] = 0xFF;
  ShellState back = parseShellState(formatShellState(s));
  // Equal text alone would also pass if the formatter dropped a field from both sides, so a server
  // address and a capture byte are compared directly as well.
  EXPECT_EQ(formatShellState(back), formatShellState(s));
  EXPECT_EQ(back.connections[1]->server, s.connections[1]->server);
  EXPECT_EQ(back.capture[2][capture::kQueueSet], 0xFF);

  // The broadcast mode and the port are out of range, ZZ is not hexadecimal, connection 9 has no
  // slot, and the line for connection 1 stops early. Unusable values must leave the defaults in
  // place.
  ShellState odd = parseShellState(
      "preferred 5\nbroadcast 9\nport 99999\ncapture 7 00\ncapture 1 ZZ\n"
      "connection 9 FS9 00 1 1 -\nconnection 1 FS1 0011\ngarbage\n");
  EXPECT_EQ(odd.preferred, 0);  // connection 5 does not exist
  EXPECT_EQ(odd.broadcastMode, 0);
  EXPECT_EQ(odd.stationPort, 0);
  EXPECT_EQ(odd.capture[1], defaultCaptureFlags(1));
  for (const auto& c : odd.connections) EXPECT_FALSE(c);
}

TEST(CaptureFlags, OnlyTheSettablePartTakesTheCallersBytes) {
  CaptureFlags f = defaultCaptureFlags(1);
  std::array<uint8_t, kCaptureFlagsSize> in;
  // 0x5A differs from the zeros expected below, so a byte that was wrongly taken over shows up.
  in.fill(0x5A);
  writeCaptureFlags(f, in);
  EXPECT_EQ(f[0], 0);
  EXPECT_EQ(f[0x29], 0x5A);
  EXPECT_EQ(f[capture::kCaptured], 0);  // status bytes stay
  EXPECT_EQ(f[capture::kQueueSet], 0);

  EXPECT_EQ(setCaptureQueue(f, 2, 0x0E000001), 0);
  startCapture(f);
  EXPECT_EQ(f[capture::kCaptured], 0xFF);
  EXPECT_EQ(f[capture::kTargetConnection], 2);
  EXPECT_EQ(f[capture::kQueueSet], 0xFF);
  // The queue id is stored high byte first, from 0x0E at 0x39 to 0x01 at 0x3C.
  EXPECT_EQ(f[0x39], 0x0E);
  EXPECT_EQ(f[0x3C], 0x01);
  // With a job open the queue cannot be changed, and the call answers 0xFF. Ending the capture
  // clears this mark too.
  f[capture::kJobOpen] = 0xFF;
  EXPECT_EQ(setCaptureQueue(f, 3, 1), 0xFF);
  endCapture(f);
  EXPECT_EQ(f[capture::kCaptured], 0);
  EXPECT_EQ(f[capture::kQueueSet], 0);
  EXPECT_EQ(f[capture::kJobOpen], 0);
}

TEST_F(ShellFixture, NameTableAndPreferredConnection) {
  Shell shell(*driver, dir);
  auto table = shell.serverNameTable();
  // Each entry takes 48 bytes, so connection 2 starts at 48 and is empty, and connection 3 starts
  // at 96.
  EXPECT_STREQ(reinterpret_cast<const char*>(&table[0]), "FS1");
  EXPECT_EQ(table[48], 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(&table[96]), "FS3");
  // Nothing is preferred yet, so the primary connection counts.
  EXPECT_EQ(shell.effectiveConnection(), 1);
  EXPECT_EQ(shell.connectionService(0x00, 3), 0);
  EXPECT_EQ(shell.connectionService(0x01, 0), 3);
  EXPECT_EQ(shell.effectiveConnection(), 3);
  shell.connectionService(0x00, 2);  // not in use: no preferred connection
  EXPECT_EQ(shell.connectionService(0x01, 0), 0);
  EXPECT_EQ(shell.connectionService(0x02, 0), 1);
  // Set again first, so that the zero read after endOfJob shows the preference being dropped.
  shell.connectionService(0x00, 3);
  shell.endOfJob();
  EXPECT_EQ(shell.connectionService(0x01, 0), 0);
  shell.connectionService(0x04, 3);
  EXPECT_EQ(shell.connectionService(0x05, 0), 3);
  // The name is matched without regard to case, and a server that is not in the table gives 0.
  EXPECT_EQ(shell.connectionOf("fs3"), 3);
  EXPECT_EQ(shell.connectionOf("FS2"), 0);

  // Without a preferred connection the current drive's server comes before the primary.
  shell.connectionService(0x04, 1);
  std::string drive = "FS3";
  // The lambda holds a reference, so assigning to drive below changes the current drive without
  // registering it again.
  shell.setCurrentDriveServer([&drive] { return drive; });
  EXPECT_EQ(shell.effectiveConnection(), 3);
  drive = "";  // a local drive
  EXPECT_EQ(shell.effectiveConnection(), 1);
  drive = "FS3";
  // The preferred connection beats the drive: the drive still says FS3, yet connection 1 is used.
  shell.connectionService(0x00, 1);
  EXPECT_EQ(shell.effectiveConnection(), 1);
}

TEST_F(ShellFixture, CaptureStateOutlivesTheProgram) {
  {
    Shell shell(*driver, dir);
    std::array<uint8_t, kCaptureFlagsSize> flags{};
    // Ports count from 0, so 1 is LPT2. The whole block is read, changed and written back, which
    // leaves its other bytes as they were.
    ASSERT_EQ(shell.captureFlags(0x02, 1, flags), 0);
    flags[capture::kPrintFlags] = 0xCC;
    std::memcpy(&flags[capture::kBanner], "FAX BANNER12\0", 13);
    flags[capture::kFlushTimeout] = 0x00;
    flags[capture::kFlushTimeout + 1] = 180;  // 10 s, high byte first
    ASSERT_EQ(shell.captureFlags(0x03, 1, flags), 0);
    // Ending a capture that was never started still answers 0; 0x04 then starts one.
    EXPECT_EQ(shell.captureService(0x05, 1), 0);
    EXPECT_EQ(shell.captureService(0x04, 1), 0);
    // The queue call takes no connection. The preferred one set here is what the flags later show
    // as the target.
    shell.connectionService(0x00, 3);
    EXPECT_EQ(shell.setCapturePrintQueue(1, 0x0E000002), 0);
    EXPECT_EQ(shell.captureFlags(0x02, 3, flags), 0xFF);  // LPT4 does not exist
  }
  // The first Shell is gone by now, so what this one knows was read back from dir.
  Shell again(*driver, dir);
  std::array<uint8_t, kCaptureFlagsSize> flags{};
  ASSERT_EQ(again.captureFlags(0x02, 1, flags), 0);
  EXPECT_EQ(flags[capture::kPrintFlags], 0xCC);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&flags[capture::kBanner])), "FAX BANNER12");
  EXPECT_EQ(flags[capture::kFlushTimeout + 1], 180);
  EXPECT_EQ(flags[capture::kCaptured], 0xFF);
  EXPECT_EQ(flags[capture::kQueueSet], 0xFF);
  EXPECT_EQ(flags[capture::kTargetConnection], 3);
  EXPECT_EQ(ipx::readBe32(&flags[capture::kQueueId]), 0x0E000002u);
  std::array<uint8_t, kCaptureFlagsSize> lpt1{};
  again.captureFlags(0x02, 0, lpt1);
  EXPECT_EQ(lpt1[capture::kCaptured], 0);  // the other ports are untouched
  // End of capture gives the port back to local printing, and that persists too.
  again.captureService(0x05, 1);
  // The second Shell still exists here, so the end of capture must have been stored by the call
  // itself and not left to a destructor.
  Shell third(*driver, dir);
  third.captureFlags(0x02, 1, flags);
  EXPECT_EQ(flags[capture::kQueueSet], 0);
}

TEST_F(ShellFixture, CallsWithoutAnsweringServerFailCleanly) {
  Shell shell(*driver, dir);
  shell.setRetryTicks(1);
  // Both buffers begin with a length, low byte first: one byte follows in the request, five in the
  // reply.
  std::vector<uint8_t> request = {1, 0, 0x46};
  std::vector<uint8_t> reply = {5, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(shell.bindery(request, reply), kNoResponse);  // nobody listens at FS1's port
  // A call without an answer must leave the reply's data untouched.
  EXPECT_EQ(reply[2], 0xAA);
  std::array<uint8_t, 7> time{};
  EXPECT_EQ(shell.serverDateTime(time), kNoResponse);
}

}  // namespace
}  // namespace lx::netware
