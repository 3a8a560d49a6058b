// The whole front end on the headless screen against a real lxserver: the start paths,
// the main menu with and without console rights, the console, the change of server and
// the fatal ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frontend/api/connection.h"
#include "frontend/api/server_lookup.h"
#include "frontend/core/front_end.h"
#include "frontend/core/program.h"
#include "platform/ipx/header.h"
#include "server/core/bindery.h"
#include "shared/allgtyps.h"
#include "server/store/store.h"
#include "tests/api/live_server.h"
#include "tests/frontend_core/fixture.h"

namespace lx::core {
namespace {

using api::test::LiveServer;

class Start : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new LiveServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { Open({}); }
  void TearDown() override {
    station_.reset();
    pc_.reset();
  }
  void Open(const test::MachineOptions& options) {
    station_.reset();
    pc_.reset();
    test::MachineOptions o = options;
    o.virtualClock = false;
    pc_ = std::make_unique<test::PcFixture>(o);
    station_ = std::make_unique<api::test::Station>(server_->address(ipx::kFileServerSocket));
    ASSERT_TRUE(station_->login(LiveServer::kUser, api::test::kPassword));
    pc_->recordScreens();
  }
  int Run(const std::string& commandLine) {
    program().commandLine = commandLine;
    return RunFrontEnd();
  }
  static void SetRights(int rights) {
    std::string cmd = std::string(LX_BIN_DIR) + "/lxserver user rights DEMO " +
                      std::to_string(rights) + " --data " + server_->dataDir().string() +
                      " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  test::PcFixture& pc() { return *pc_; }
  std::string Dump() const {
    return pc_->screens().empty() ? std::string("(no screen)") : pc_->screens().back();
  }

  static LiveServer* server_;
  std::unique_ptr<test::PcFixture> pc_;
  std::unique_ptr<api::test::Station> station_;
};
LiveServer* Start::server_ = nullptr;

TEST_F(Start, LowerCaseCommandLineReachesTheMainMenu) {
  pc().when("Kommunikation", KESC);
  EXPECT_EQ(Run("server=lumarex"), 0);
  EXPECT_EQ(program().serverName, "LUMAREX");
  EXPECT_EQ(program().userIdText.size(), 8u);
  EXPECT_TRUE(pc().sawText("Zelko Lumarex")) << Dump();
  EXPECT_TRUE(pc().sawText("Kommunikation")) << Dump();
}

}  // namespace
}  // namespace lx::core
