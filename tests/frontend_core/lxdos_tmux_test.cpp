// lxdos in a real terminal against a real lxserver: a workstation whose NET.CFG attaches
// the server and logs the demo user in with its password file, lxdos started in a tmux
// pane of its own; the main menu appears, Esc ends the program with exit code 0 and the
// terminal is restored, also after the server went away mid-session.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/api/live_server.h"
#include "tests/frontend_core/server_process.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using lx::api::test::LiveServer;

class LxdosInTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (!lx::test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    server_ = std::make_unique<LiveServer>();
    ws_ = server_->dataDir().parent_path() / "ws";
    fs::create_directories(ws_);
    std::ofstream(ws_ / "NET.CFG")
        << "SERVER = FS1 127.0.0.1:" << server_->port()
        << "\nLOGIN NAME = DEMO\nDRIVE L: = " << LX_BIN_DIR << "\nPROGRAM LXDOS = L:\\LXDOS\n";
    std::ofstream(ws_ / "PASSWORD") << lx::api::test::kPassword << "\n";
    ::chmod((ws_ / "PASSWORD").c_str(), 0600);
    // After lxdos the pane tells its exit code and whether the terminal modes are as before.
    session_.emplace("lx-lxdos-test");
    session_->start(80, 25,
                    "s=$(stty -g); env LANG=C.UTF-8 TERM=tmux-256color LX_WORKSTATION=" +
                        ws_.string() + " " + LX_BIN_DIR +
                        "/lxdos; echo lxdos-exit $?; [ \"$(stty -g)\" = \"$s\" ] && echo tty-restored; "
                        "sleep 60");
  }
  std::string tmux(const std::string& args) { return session_->tmux(args); }
  std::string screen() { return session_->screen(); }
  // The normal screen, a visible cursor, no mouse reports, line wrap on, the tty modes
  // of before.
  void ExpectTerminalRestored() {
    ASSERT_TRUE(waitFor("tty-restored")) << screen();
    EXPECT_EQ(tmux("display -p '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{wrap_flag}'"),
              "0 1 0 1\n");
  }
  bool waitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(10)) {
    return session_->waitFor(text, true, limit);
  }

  std::unique_ptr<LiveServer> server_;
  std::optional<lx::test::TmuxSession> session_;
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
  ExpectTerminalRestored();
}

// The start screen show (LXDOS.DMO beside lxdos) plays before the main menu; a key ends
// it at its first frames, so its last frame (held for 1.2 s) never shows.
TEST_F(LxdosInTmux, StartScreenShowEndsOnAKey) {
  ASSERT_TRUE(waitFor("╔════")) << screen();
  std::string first = screen();
  EXPECT_EQ(first.find("Kommunikation"), std::string::npos) << first;
  EXPECT_EQ(first.find("Netzwerk-Fax"), std::string::npos) << first;
  tmux("send-keys Space");
  bool lastFrame = false;
  std::string now;
  for (int i = 0; i < 500 && now.find("Kommunikation") == std::string::npos; ++i) {
    now = screen();
    lastFrame |= now.find("Netzwerk-Fax") != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(now.find("Kommunikation"), std::string::npos) << now;
  EXPECT_FALSE(lastFrame);
  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("lxdos-exit 0")) << screen();
}

// The server goes away while the main menu is up; the console's rights request stays
// unanswered through its four retransmissions (200 ticks each), the fatal window shows
// code 11 at 0000:0000, and after it lxdos ends with 0 and a restored terminal.
TEST_F(LxdosInTmux, ServerGoneShowsTheFatalWindowAndRestoresTheTerminal) {
  ASSERT_TRUE(waitFor("Lumarex Konsole")) << screen();
  pid_t pid = lx::core::test::ServerProcess(*server_);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  tmux("send-keys L");
  ASSERT_TRUE(waitFor("schwerer Fehler", std::chrono::seconds(120))) << screen();
  std::string fatal = screen();
  EXPECT_NE(fatal.find("Fehler·: 11"), std::string::npos) << fatal;
  EXPECT_NE(fatal.find("Addr···: 0000:0000"), std::string::npos) << fatal;
  EXPECT_EQ(fatal.find("Shift-Esc beendet"), std::string::npos) << fatal;
  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("lxdos-exit 0")) << screen();
  ExpectTerminalRestored();
}

}  // namespace
