// The showcase in a real terminal: a tmux server of its own runs it, keys are sent as a
// user types them, and the captured screen shows the boxes open and the screen restored
// after they close.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  pclose(p);
  return out;
}

class ShowcaseInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    socket_ = "lx-showcase-test-" + std::to_string(getpid());
    dir_ = fs::temp_directory_path() / socket_;
    fs::create_directories(dir_);
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\nset -sg escape-time 0\n";
    std::string program = std::string(LX_BIN_DIR) + "/showcase";
    tmux("-f " + (dir_ / "tmux.conf").string() + " new-session -d -x 80 -y 25 " +
         "'env LANG=C.UTF-8 TERM=tmux-256color " + program + "; echo showcase-exit $?; sleep 60'");
  }
  void TearDown() override {
    if (!socket_.empty()) {
      tmux("kill-server");
      fs::remove_all(dir_);
    }
  }
  std::string tmux(const std::string& args) {
    return run("env -u TMUX tmux -L " + socket_ + " " + args + " 2>&1");
  }
  std::string screen() { return tmux("capture-pane -p"); }
  bool waitFor(const std::string& text, bool present = true) {
    for (int i = 0; i < 500; ++i) {  // up to 10 s on a busy machine
      if ((screen().find(text) != std::string::npos) == present) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  std::string socket_;
  fs::path dir_;
};

TEST_F(ShowcaseInTmux, BoxesOpenAndTheScreenComesBack) {
  ASSERT_TRUE(waitFor("Toolkit-Schaufenster")) << screen();
  std::string start = screen();

  tmux("send-keys F2");
  ASSERT_TRUE(waitFor("Meldungsfenster.")) << screen();
  EXPECT_NE(screen().find("Information"), std::string::npos);
  tmux("send-keys Enter");
  ASSERT_TRUE(waitFor("Meldungsfenster.", false)) << screen();
  EXPECT_EQ(screen(), start);

  tmux("send-keys F3");
  ASSERT_TRUE(waitFor("A C H T U N G")) << screen();
  EXPECT_NE(screen().find("J-Ja  N-Nein"), std::string::npos) << screen();
  tmux("send-keys x j");  // x only beeps; j answers yes
  ASSERT_TRUE(waitFor("Letzte Antwort: 12")) << screen();

  tmux("send-keys F5");
  ASSERT_TRUE(waitFor("Fenster 1")) << screen();
  tmux("send-keys F5");
  ASSERT_TRUE(waitFor("Fenster 2")) << screen();
  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("Fenster 2", false)) << screen();
  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("Fenster 1", false)) << screen();

  tmux("send-keys Escape");
  ASSERT_TRUE(waitFor("showcase-exit 0")) << screen();
}

}  // namespace
