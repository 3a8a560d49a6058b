// lxinstall in a real terminal against a real lxserver: the workstation's NET.CFG attaches
// the server, logs the demo user in and maps the program's folder; the start show and
// the language menu appear, the server list comes up, and the abort question ends the
// program with exit code 0 and the terminal restored.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/api/live_server.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using lx::api::test::LiveServer;

class LxinstallInTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (!lx::test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    server_ = std::make_unique<LiveServer>();
    tmux_ = std::make_unique<lx::test::TmuxSession>("lx-lxinstall-test");
    fs::path ws = tmux_->dir() / "ws";
    fs::create_directories(ws / "DISK");
    std::ofstream(ws / "NET.CFG") << "SERVER = FS1 127.0.0.1:" << server_->port()
                                  << "\nLOGIN NAME = DEMO\nDRIVE A: = DISK\nDRIVE L: = "
                                  << LX_BIN_DIR << "\nPROGRAM INSTALL = L:\\INSTALL.EXE\n";
    std::ofstream(ws / "PASSWORD") << lx::api::test::kPassword << "\n";
    ::chmod((ws / "PASSWORD").c_str(), 0600);
    // After lxinstall the pane tells its exit code and whether the tty modes are as before.
    tmux_->start(80, 25,
                 "s=$(stty -g); env LANG=C.UTF-8 TERM=tmux-256color LX_WORKSTATION=" +
                     ws.string() + " " + LX_BIN_DIR +
                     "/lxinstall A:; echo lxinstall-exit $?; [ \"$(stty -g)\" = \"$s\" ] && "
                     "echo tty-restored; sleep 60");
  }

  std::unique_ptr<LiveServer> server_;
  std::unique_ptr<lx::test::TmuxSession> tmux_;
};

TEST_F(LxinstallInTmux, ShowLanguageServerListAndAbort) {
  ASSERT_TRUE(tmux_->waitFor("SPRACHE/LANGUAGE")) << tmux_->screen();
  EXPECT_TRUE(tmux_->shows("Lumarex 3.01a  ·  Installation")) << tmux_->screen();
  tmux_->tmux("send-keys Enter");
  ASSERT_TRUE(tmux_->waitFor("NetWare-Server")) << tmux_->screen();
  EXPECT_TRUE(tmux_->shows("v3.12 (250 User)")) << tmux_->screen();
  tmux_->tmux("send-keys Escape");
  ASSERT_TRUE(tmux_->waitFor("wirklich abbrechen?")) << tmux_->screen();
  tmux_->tmux("send-keys j");
  ASSERT_TRUE(tmux_->waitFor("lxinstall-exit 0")) << tmux_->screen();
  ASSERT_TRUE(tmux_->waitFor("tty-restored")) << tmux_->screen();
  EXPECT_FALSE(tmux_->shows("NetWare-Server")) << tmux_->screen();
}

}  // namespace
