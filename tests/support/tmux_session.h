// A tmux server of a test's own: one pane running a command in a terminal of a given
// size, keys sent as a user types them, the screen read back with capture-pane.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/shell_command.h"

namespace lx::test {

class TmuxSession {
 public:
  static bool available() { return !commandOutput("command -v tmux").empty(); }

  // `name` makes the socket and the session's temporary directory unique.
  explicit TmuxSession(const std::string& name) {
    socket_ = name + "-" + std::to_string(::getpid());
    dir_ = std::filesystem::temp_directory_path() / socket_;
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\nset -sg escape-time 0\n";
  }
  // Starts `command` (a shell command line) in a width x height pane.
  void start(int width, int height, const std::string& command) const {
    tmux("-f " + (dir_ / "tmux.conf").string() + " new-session -d -x " +
         std::to_string(width) + " -y " + std::to_string(height) + " " + shellQuoted(command));
  }
  // Adds a line to the tmux configuration; before start().
  void configure(const std::string& line) const {
    std::ofstream(dir_ / "tmux.conf", std::ios::app) << line << "\n";
  }
  ~TmuxSession() {
    tmux("kill-server");
    std::filesystem::remove_all(dir_);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // A directory that lives as long as the session.
  const std::filesystem::path& dir() const { return dir_; }

  std::string tmux(const std::string& args) const {
    return commandOutput("env -u TMUX tmux -L " + socket_ + " " + args + " 2>&1");
  }
  std::string screen() const { return tmux("capture-pane -p"); }
  bool shows(const std::string& text) const { return screen().find(text) != std::string::npos; }

  // Polls every `every` until done() holds, for at most `limit`.
  template <typename F>
  bool waitUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(10),
                 std::chrono::milliseconds every = std::chrono::milliseconds(20)) const {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(every);
    }
  }
  bool waitFor(const std::string& text, bool present = true,
               std::chrono::milliseconds limit = std::chrono::seconds(10),
               std::chrono::milliseconds every = std::chrono::milliseconds(20)) const {
    return waitUntil([&] { return shows(text) == present; }, limit, every);
  }

  // The text as one word of a shell command line.
  static std::string shellQuoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }

 private:
  std::string socket_;
  std::filesystem::path dir_;
};

}  // namespace lx::test
