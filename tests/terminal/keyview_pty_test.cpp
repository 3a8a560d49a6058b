// Runs keyview on a pseudo-terminal and plays the terminal: checks the setup sequences,
// that the kitty keyboard protocol is switched on only after the terminal answered its
// query, and that the way out undoes the setup in reverse order.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "vt_screen.h"

namespace {

class KeyviewOnPty {
 public:
  explicit KeyviewOnPty(int columns = 80, int rows = 25) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("LANG", "C.UTF-8", 1);
      setenv("TERM", "xterm-256color", 1);
      std::string path = std::string(LX_BIN_DIR) + "/keyview";
      execl(path.c_str(), "keyview", nullptr);
      _exit(127);
    }
  }
  ~KeyviewOnPty() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  void send(std::string_view s) {
    ASSERT_EQ(write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  // Output until `text` appears at or after `from` (true) or `limit` passes (false).
  bool readUntil(const std::string& text, size_t from = 0,
                 std::chrono::milliseconds limit = std::chrono::seconds(8)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (output.find(text, from) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[8192];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      output.append(buf, static_cast<size_t>(n));
    }
    return output.find(text, from) != std::string::npos;
  }
  // The exit status; a keyview still running after 8 s is killed.
  int exitStatus() {
    int status = 0;
    for (int i = 0; i < 400 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    reaped_ = true;
    return status;
  }
  pid_t pid() const { return pid_; }

  std::string output;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

const std::string kSetup =
    "\x1b[?25l\x1b[?1049h\x1b[?7l\x1b=\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[>4;1m";
const std::string kRestore =
    "\x1b[>4m\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b>\x1b[0m\x1b[0 q\x1b[?7h\x1b[?1049l\x1b[?25h";

TEST(KeyviewOnPty, KittyKeyboardOnlyAfterTheTerminalAnswered) {
  KeyviewOnPty kv;
  ASSERT_TRUE(kv.readUntil("\x1b[?u\x1b[c"));
  EXPECT_EQ(kv.output.rfind(kSetup, 0), 0u);
  ASSERT_TRUE(kv.readUntil("keyview"));
  EXPECT_EQ(kv.output.find("\x1b[>1u"), std::string::npos);
  kv.send("\x1b[?0u\x1b[?62;22c");
  ASSERT_TRUE(kv.readUntil("\x1b[>1u"));
  kv.send("\x1b[97;3u");  // Alt+A as the kitty protocol sends it
  ASSERT_TRUE(kv.readUntil("1E00"));
  kv.send("\x1b[113;5u");  // Ctrl+Q ends keyview
  EXPECT_TRUE(kv.readUntil("\x1b[<u" + kRestore));
  int status = kv.exitStatus();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(KeyviewOnPty, WithoutAnAnswerNoKittyProtocol) {
  KeyviewOnPty kv;
  ASSERT_TRUE(kv.readUntil("keyview"));
  kv.send("\x1b[?1;2c");  // device attributes only, as tmux answers
  kv.send("\x1b");
  ASSERT_TRUE(kv.readUntil("011B"));  // the lone ESC, after its timeout
  kv.send("\x11");
  EXPECT_TRUE(kv.readUntil(kRestore));
  EXPECT_EQ(kv.exitStatus(), 0);
  EXPECT_EQ(kv.output.find("\x1b[>1u"), std::string::npos);
  EXPECT_EQ(kv.output.find("\x1b[<u"), std::string::npos);
}

TEST(KeyviewOnPty, SuspendRestoresAndResumeSetsUpAndRepaints) {
  KeyviewOnPty kv;
  ASSERT_TRUE(kv.readUntil("keyview"));
  // keyview leads an orphaned process group here, so the stop itself is discarded: the
  // terminal is restored and set up again at once, and the screen repainted.
  size_t mark = kv.output.size();
  kill(kv.pid(), SIGTSTP);
  ASSERT_TRUE(kv.readUntil(kRestore + kSetup, mark));
  EXPECT_TRUE(kv.readUntil("\x1b[2J", kv.output.find(kRestore + kSetup, mark)));
  ASSERT_TRUE(kv.readUntil("keyview", kv.output.find(kRestore + kSetup, mark)));
  // A stop that cannot be caught: the continue sets the terminal up again and repaints.
  mark = kv.output.size();
  kill(kv.pid(), SIGSTOP);
  kill(kv.pid(), SIGCONT);
  ASSERT_TRUE(kv.readUntil(kSetup, mark));
  ASSERT_TRUE(kv.readUntil("keyview", kv.output.find(kSetup, mark)));
  kv.send("\x11");
  EXPECT_TRUE(kv.readUntil(kRestore, kv.output.find(kSetup, mark)));
  EXPECT_EQ(kv.exitStatus(), 0);
}

TEST(KeyviewOnPty, MouseReportsReachTheDriverRelativeToTheCentredScreen) {
  KeyviewOnPty kv(100, 30);  // the screen's origin is column 10, row 2
  ASSERT_TRUE(kv.readUntil("keyview"));
  // keyview shows the driver's last event on screen row 23 (terminal row 25).
  auto shows = [&](const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      lx::term::testing::VtScreen vt(100, 30, false);
      vt.apply(kv.output);
      if (vt.row(25).find(text) != std::string::npos) return true;
      kv.readUntil("\x01", kv.output.size(), std::chrono::milliseconds(100));  // more output
    }
    return false;
  };
  const struct {
    const char* report;
    const char* shown;
  } cases[] = {
      {"\x1b[<0;21;8M", "Maus 10, 5  Tasten 1  Ereignis 03"},     // left down at cell (20, 7)
      {"\x1b[<0;21;8m", "Maus 10, 5  Tasten 0  Ereignis 04"},     // left up
      {"\x1b[<2;900;400M", "Maus 79,24  Tasten 2  Ereignis 09"},  // beyond the screen: clipped
      {"\x1b[<2;1;1m", "Maus  0, 0  Tasten 0  Ereignis 11"},      // above and left of it
  };
  for (const auto& c : cases) {
    kv.send(c.report);
    EXPECT_TRUE(shows(c.shown)) << c.shown;
  }
  kv.send("\x11");
  EXPECT_TRUE(kv.readUntil(kRestore));
  EXPECT_EQ(kv.exitStatus(), 0);
}

class SignalRestore : public ::testing::TestWithParam<int> {};

TEST_P(SignalRestore, TerminatingAndCrashSignalsRestoreTheTerminal) {
  KeyviewOnPty kv;
  ASSERT_TRUE(kv.readUntil("keyview"));
  kill(kv.pid(), GetParam());
  EXPECT_TRUE(kv.readUntil(kRestore));
  int status = kv.exitStatus();
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalRestore,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGABRT));

}  // namespace
