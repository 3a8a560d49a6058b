// The README's run command on a fresh clone: the source tree is cloned into a temporary
// folder, ./run there (in a tmux pane) builds the whole project in the clone, creates the
// demo server and starts lxdos; the main menu appears, Esc ends lxdos, ./run ends with 0
// and its lxserver is gone. The clone is removed afterwards.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/shell_command.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using lx::test::commandOutput;
using lx::test::runCommand;

constexpr auto shellQuoted = lx::test::TmuxSession::shellQuoted;

// A UDP port that is free at this moment.
int freeUdpPort() {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

// The processes whose command line holds `text`.
std::vector<int> processesWith(const std::string& text) {
  std::vector<int> pids;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream in(e.path() / "cmdline", std::ios::binary);
    std::string cmd((std::istreambuf_iterator<char>(in)), {});
    if (!cmd.empty() && cmd.find(text) != std::string::npos &&
        std::isdigit(static_cast<unsigned char>(e.path().filename().string()[0])))
      pids.push_back(std::stoi(e.path().filename().string()));
  }
  return pids;
}

class RunOnFreshClone : public testing::Test {
 protected:
  void SetUp() override {
    if (!lx::test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    if (commandOutput("git -C " + shellQuoted(LX_SOURCE_DIR) +
                      " rev-parse --is-inside-work-tree 2>&1")
            .rfind("true", 0) != 0)
      GTEST_SKIP() << LX_SOURCE_DIR << " is not a git checkout: nothing to clone";
    std::string pattern = (fs::temp_directory_path() / "lx-clone-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    clone_ = dir_ / "lumarex";
    auto cloned = runCommand("git clone -q " + shellQuoted(LX_SOURCE_DIR) + " " +
                             shellQuoted(clone_.string()) + " 2>&1");
    ASSERT_EQ(cloned.exitCode, 0) << cloned.output;
    session_.emplace("lx-run-clone");
    session_->configure("set -g history-limit 100");
  }
  void TearDown() override {
    session_.reset();
    for (int pid : processesWith(clone_.string() + "/.demo/server")) ::kill(pid, SIGTERM);
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string tmux(const std::string& args) { return session_->tmux(args); }
  std::string screen() { return session_->screen(); }
  bool waitFor(const std::string& text, std::chrono::seconds limit) {
    return session_->waitFor(text, true, limit, std::chrono::milliseconds(200));
  }

  fs::path dir_;
  fs::path clone_;
  std::optional<lx::test::TmuxSession> session_;
};

TEST_F(RunOnFreshClone, BuildsStartsTheMainMenuAndEndsCleanly) {
  int port = freeUdpPort();
  ASSERT_GT(port, 0);
  // The build's output goes to a log so that the pane shows only lxdos.
  std::string command = "cd " + shellQuoted(clone_.string()) +
                        " && env -u LX_WORKSTATION LANG=C.UTF-8 TERM=tmux-256color LX_DEMO_PORT=" +
                        std::to_string(port) + " ./run 2>" +
                        shellQuoted((dir_ / "run.log").string()) + "; echo run-exit $?; sleep 600";
  session_->start(80, 25, command);
  bool menu = waitFor("Kommunikation", std::chrono::seconds(3000));
  std::ifstream log(dir_ / "run.log");
  std::string runLog((std::istreambuf_iterator<char>(log)), {});
  ASSERT_TRUE(menu) << screen() << "\n"
                    << runLog.substr(runLog.size() > 4000 ? runLog.size() - 4000 : 0);
  std::string shown = screen();
  for (const char* item : {"Zelko Lumarex", "Kommunikation", "Zusätze", "Einstellungen"})
    EXPECT_NE(shown.find(item), std::string::npos) << item << "\n" << shown;
  // lxdos and its server are the clone's own, built inside the clone.
  EXPECT_TRUE(fs::exists(clone_ / "build" / "bin" / "lxdos"));
  std::vector<int> servers = processesWith(clone_.string() + "/.demo/server");
  EXPECT_EQ(servers.size(), 1u);
  std::error_code ec;
  if (!servers.empty()) {
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(servers[0]) + "/exe", ec),
              clone_ / "build" / "bin" / "lxserver");
  }
  tmux("send-keys Escape");
  EXPECT_TRUE(waitFor("run-exit 0", std::chrono::seconds(30))) << screen();
  EXPECT_TRUE(processesWith(clone_.string() + "/.demo/server").empty());
}

}  // namespace
