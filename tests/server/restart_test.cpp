// A workstation whose server was stopped and started again on the same data and port:
// the shell state still names the old connection, which the server has forgotten.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "platform/netware/station.h"
#include "platform/pc/machine.h"
#include "tests/server/server_fixture.h"
#include "tests/support/shell_command.h"

namespace lx::testing {
namespace {

class RestartTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    pc::machine().reset(std::make_unique<pc::RealClock>());
    wsDir_ = (temp_ / "ws").string();
    auto ws = dos::Workstation::open(wsDir_);
    ASSERT_TRUE(ws);
    std::ofstream(ws->netCfgPath())
        << "SERVER = FS1 127.0.0.1:" << port() << "\nPREFERRED SERVER = FS1\nLOGIN NAME = DEMO\n";
    std::string password = wsDir_ + "/PASSWORD";
    std::ofstream(password) << kDemoPassword << "\n";
    chmod(password.c_str(), 0600);
  }

  uint16_t port() const { return ipx::nodePort(server_.node); }

  void restartServer() {
    uint16_t was = port();
    stopServer();
    ASSERT_TRUE(startServer(was));
    ASSERT_EQ(port(), was);
  }

  dos::Workstation workstation() { return *dos::Workstation::open(wsDir_); }

  std::string wsDir_;
};

TEST_F(RestartTest, StationAttachesAndLogsInAfreshKeepingItsState) {
  std::string error;
  auto first = netware::Station::open(workstation(), error);
  ASSERT_TRUE(first) << error;
  netware::Shell& shell = first->shell();
  ASSERT_EQ(shell.connectionOf("FS1"), 1);
  uint16_t oldNumber = shell.state().connections[0]->number;
  EXPECT_EQ(shell.broadcastMode(2), 2);
  std::array<uint8_t, 63> flags{};
  shell.captureFlags(0x02, 1, flags);
  flags[netware::capture::kCopies] = 3;
  shell.captureFlags(0x03, 1, flags);
  first.reset();

  restartServer();
  // The restarted server numbers its connections anew: take the old number first.
  auto other = station("DEMO", kDemoPassword);
  ASSERT_NE(other.id, 0);
  EXPECT_EQ(other.shell->state().connections[other.id - 1]->number, oldNumber);

  auto again = netware::Station::open(workstation(), error);
  ASSERT_TRUE(again) << error;
  EXPECT_TRUE(again->warnings().empty()) << again->warnings()[0];
  netware::Shell& next = again->shell();
  ASSERT_EQ(next.connectionOf("FS1"), 1);
  const auto& c = *next.state().connections[0];
  EXPECT_NE(c.number, oldNumber);
  EXPECT_EQ(c.loginName, "DEMO");
  EXPECT_TRUE(next.verifyLogin(1));
  EXPECT_EQ(next.connectionService(0x05, 0), 1);  // primary
  EXPECT_EQ(next.broadcastMode(4), 2);
  next.captureFlags(0x02, 1, flags);
  EXPECT_EQ(flags[netware::capture::kCopies], 3);
  std::array<uint8_t, 7> time{};
  EXPECT_EQ(next.serverDateTime(time), 0);
}

TEST_F(RestartTest, LoggedInShellGetsANotLoggedInAnswerInsteadOfAStaleConnection) {
  auto s = station("DEMO", kDemoPassword);
  restartServer();
  std::array<uint8_t, 7> time{};
  // The shell attaches again on its own, but the login is gone until it logs in.
  EXPECT_EQ(s.shell->serverDateTime(time), netware::kNotLoggedIn);
  EXPECT_EQ(s.shell->state().connections[s.id - 1]->loginName, "");
  EXPECT_EQ(s.shell->login(s.id, "DEMO", kDemoPassword), 0);
  EXPECT_EQ(s.shell->serverDateTime(time), 0);
}

// A fax API program started after the restart connects with the process station.
TEST_F(RestartTest, SecondLxfaxRunAfterARestartConnects) {
  auto lxfax = [&] {
    std::string command = "LX_WORKSTATION='" + wsDir_ + "' '" + LX_BIN_DIR + "/lxfax' whoami 2>&1";
    auto result = lx::test::runCommand(command);
    return std::make_pair(result.output, result.exitCode);
  };
  auto [before, code] = lxfax();
  ASSERT_EQ(code, 0) << before;
  EXPECT_EQ(before.substr(0, 5), "DEMO ");
  restartServer();
  auto [after, codeAfter] = lxfax();
  EXPECT_EQ(codeAfter, 0) << after;
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace lx::testing
