// The workstation's station: NET.CFG, the password file, the machine clock and the
// volume resolver of the DOS services, against a running lxserver.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/netware/station.h"
#include "platform/pc/machine.h"
#include "tests/server/server_fixture.h"

namespace lx::testing {
namespace {

// Adds a workstation directory to the running server. Each test writes its own NET.CFG and
// password file there and then opens a Station on it.
class StationTest : public ServerTest {
 protected:
  void SetUp() override {
    // Must come first, because it creates temp_, from which wsDir_ is built.
    ServerTest::SetUp();
    pc::machine().reset(std::make_unique<pc::RealClock>());
    wsDir_ = (temp_ / "ws").string();
  }

  // An empty password leaves the PASSWORD file out. Both streams are temporaries that close at the
  // end of their statement, so the files are complete before a Station reads them.
  dos::Workstation workstation(const std::string& netCfg, const std::string& password,
                               mode_t mode = 0600) {
    auto ws = dos::Workstation::open(wsDir_);
    EXPECT_TRUE(ws);
    std::ofstream(ws->netCfgPath()) << netCfg;
    if (!password.empty()) {
      std::string path = wsDir_ + "/PASSWORD";
      std::ofstream(path) << password << "\n";
      chmod(path.c_str(), mode);
    }
    return *ws;
  }

  std::string serverLine() const {
    // The server's port is chosen at each start, so the line cannot be a constant.
    return "SERVER = FS1 127.0.0.1:" + std::to_string(ipx::nodePort(server_.node)) + "\n";
  }

  std::string wsDir_;
};

TEST_F(StationTest, AttachesLogsInAndResolvesTheVolume) {
  auto ws = workstation(serverLine() + "LOGIN NAME = DEMO\n", kDemoPassword);
  std::string error;
  auto station = netware::Station::open(ws, error);
  ASSERT_TRUE(station) << error;
  EXPECT_TRUE(station->warnings().empty()) << station->warnings()[0];
  netware::Shell& shell = station->shell();
  uint8_t id = shell.connectionOf("FS1");
  ASSERT_EQ(id, 1);
  EXPECT_EQ(shell.state().connections[0]->loginName, "DEMO");

  dos::Dos dos;
  station->registerVolumes(dos);
  auto host = dos.hostPath("FS1\\SYS:LUMAREX\\CODE");
  ASSERT_TRUE(host) << host.error;
  EXPECT_TRUE(std::filesystem::equivalent(host.value, data_ / "SYS" / "LUMAREX" / "CODE"));
  // NET.CFG names only FS1, so a path on another server does not resolve.
  EXPECT_FALSE(dos.hostPath("FS2\\SYS:LUMAREX"));

  // The next program run keeps the node, so the server still knows the login; the
  // preferred connection ended with the program.
  uint16_t port = shell.state().stationPort;
  shell.connectionService(0x00, 1);
  station.reset();
  auto again = netware::Station::open(ws, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(ipx::nodePort(again->ipx().endpoint().node()), port);
  EXPECT_TRUE(again->shell().verifyLogin(1));
  EXPECT_EQ(again->shell().connectionService(0x01, 0), 0);
}

// Mode 0644 lets others read the file. The station still opens and attaches, but it stays without
// a login and gives two warnings, the first about the file.
TEST_F(StationTest, ReadablePasswordFileIsNotUsed) {
  auto ws = workstation(serverLine() + "LOGIN NAME = DEMO\n", kDemoPassword, 0644);
  std::string error;
  auto station = netware::Station::open(ws, error);
  ASSERT_TRUE(station) << error;
  ASSERT_EQ(station->warnings().size(), 2u);
  EXPECT_NE(station->warnings()[0].find("may be read by others"), std::string::npos);
  EXPECT_EQ(station->shell().state().connections[0]->loginName, "");
}

// A silent server does not make open fail: the station comes back with one warning and no
// effective connection, which is id 0.
TEST_F(StationTest, ServerThatDoesNotAnswerIsReported) {
  auto ws = workstation("SERVER = FS9 127.0.0.1:9\n", "");
  std::string error;
  auto station = netware::Station::open(ws, error);
  ASSERT_TRUE(station) << error;
  ASSERT_EQ(station->warnings().size(), 1u);
  EXPECT_NE(station->warnings()[0].find("FS9 does not answer"), std::string::npos);
  EXPECT_EQ(station->shell().effectiveConnection(), 0);
}

TEST(ServerAddress, ParsesHostAndPort) {
  auto a = netware::parseServerAddress("127.0.0.1:4510");
  ASSERT_TRUE(a);
  EXPECT_EQ(ipx::nodePort(a->node), 4510);
  // The text gives only host and port; the socket is the same for each server.
  EXPECT_EQ(a->socket, 0x0451);
  EXPECT_EQ(ipx::nodePort(netware::parseServerAddress("")->node), netware::kDefaultServerPort);
  // Refused are a name without a port, an empty port, port 0, a port above 65535 and an address
  // with three parts.
  for (const char* bad : {"localhost", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:70000", "1.2.3:4"})
    EXPECT_FALSE(netware::parseServerAddress(bad)) << bad;
}

}  // namespace
}  // namespace lx::testing
