// lxdos in a real terminal against a real lxserver: a workstation whose NET.CFG attaches
// the server and logs the demo user in with its password file, lxdos started in a tmux
// pane of its own; the main menu appears, Esc ends the program with exit code 0 and the
// terminal is restored.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/api/live_server.h"
#include "tests/support/shell_command.h"

namespace {

namespace fs = std::filesystem;
using lx::api::test::LiveServer;

constexpr auto shell = lx::test::commandOutput;

class LxdosInTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    server_ = std::make_unique<LiveServer>();
    socket_ = "lx-lxdos-test-" + std::to_string(getpid());
    ws_ = server_->dataDir().parent_path() / "ws";
    fs::create_directories(ws_);
    std::ofstream(ws_ / "NET.CFG")
        << "SERVER = FS1 127.0.0.1:" << server_->port()
        << "\nLOGIN NAME = DEMO\nDRIVE L: = " << LX_BIN_DIR << "\nPROGRAM LXDOS = L:\\LXDOS\n";
    std::ofstream(ws_ / "PASSWORD") << lx::api::test::kPassword << "\n";
    ::chmod((ws_ / "PASSWORD").c_str(), 0600);
    std::ofstream(ws_ / "tmux.conf") << "set -g status off\nset -sg escape-time 0\n";
    tmux("-f " + (ws_ / "tmux.conf").string() + " new-session -d -x 80 -y 25 " +
         "'env LANG=C.UTF-8 TERM=tmux-256color LX_WORKSTATION=" + ws_.string() + " " + LX_BIN_DIR +
         "/lxdos; echo lxdos-exit $?; sleep 60'");
  }
  void TearDown() override {
    if (!socket_.empty()) tmux("kill-server");
  }
  std::string tmux(const std::string& args) {
    return shell("env -u TMUX tmux -L " + socket_ + " " + args + " 2>&1");
  }
  std::string screen() { return tmux("capture-pane -p"); }
  bool waitFor(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::unique_ptr<LiveServer> server_;
  std::string socket_;
  fs::path ws_;
};

TEST_F(LxdosInTmux, MainMenuThenEscEndsCleanly) {
  ASSERT_TRUE(waitFor("Zelko Lumarex")) << screen();
  std::string menu = screen();
  for (const char* item : {"Kommunikation", "Zusätze", "Lumarex Konsole", "Einstellungen"})
    EXPECT_NE(menu.find(item), std::string::npos) << item << "\n" << menu;
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("KOMMUNIKATION")) << screen();
  EXPECT_NE(screen().find("Empfangsbuch"), std::string::npos);
  tmux("send-keys Escape");
  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("lxdos-exit 0")) << screen();
  EXPECT_EQ(screen().find("Zelko Lumarex"), std::string::npos) << screen();
}

}  // namespace
