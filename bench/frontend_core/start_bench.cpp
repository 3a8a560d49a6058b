// lxdos as a whole process: each iteration starts it in a tmux pane against a real
// lxserver on loopback and stops the clock when the main menu is on the terminal.
// Counters: the process's resident memory at the main menu (kB) and its CPU time during
// two seconds of waiting in the menu (ms).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/api/live_server.h"
#include "tests/support/shell_command.h"

namespace {

namespace fs = std::filesystem;

constexpr auto shell = lx::test::commandOutput;

struct Pane {
  std::string socket = "lx-lxdos-bench-" + std::to_string(getpid());
  std::string tmux(const std::string& args) const {
    return shell("env -u TMUX tmux -L " + socket + " " + args + " 2>&1");
  }
  bool shows(const std::string& text) const {
    return tmux("capture-pane -p").find(text) != std::string::npos;
  }
};

long statusField(int pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return 0;
}

// The first child of `pid` (lxdos under the pane's shell), 0 when none.
int childOf(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  int child = 0;
  in >> child;
  return child;
}

long cpuTicks(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), {});
  if (s.rfind(')') == std::string::npos) return 0;
  std::istringstream rest(s.substr(s.rfind(')') + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> f; ++i) {
    if (i == 14) utime = std::stol(f);
    if (i == 15) stime = std::stol(f);
  }
  return utime + stime;
}

void BM_StartToMainMenu(benchmark::State& state) {
  lx::api::test::LiveServer server;
  fs::path ws = server.dataDir().parent_path() / "ws";
  fs::create_directories(ws);
  std::ofstream(ws / "NET.CFG") << "SERVER = FS1 127.0.0.1:" << server.port()
                                << "\nLOGIN NAME = DEMO\nDRIVE L: = " << LX_BIN_DIR
                                << "\nPROGRAM LXDOS = L:\\LXDOS\n";
  std::ofstream(ws / "PASSWORD") << lx::api::test::kPassword << "\n";
  ::chmod((ws / "PASSWORD").c_str(), 0600);
  std::ofstream(ws / "tmux.conf") << "set -g status off\nset -sg escape-time 0\n";
  Pane pane;
  long rssKb = 0, idleCpuMs = 0;
  for (auto _ : state) {
    pane.tmux("-f " + (ws / "tmux.conf").string() + " new-session -d -x 80 -y 25 " +
              "'env LANG=C.UTF-8 TERM=tmux-256color LX_WORKSTATION=" + ws.string() + " " +
              LX_BIN_DIR + "/lxdos; sleep 60'");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pane.shows("Kommunikation") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    state.PauseTiming();
    if (!pane.shows("Kommunikation")) {
      state.SkipWithError(("no main menu: " + pane.tmux("capture-pane -p")).c_str());
      break;
    }
    int shellPid = std::stoi("0" + pane.tmux("list-panes -F '#{pane_pid}'"));
    int pid = childOf(shellPid);
    rssKb = statusField(pid, "VmRSS:");
    long before = cpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    idleCpuMs = (cpuTicks(pid) - before) * 1000 / sysconf(_SC_CLK_TCK);
    pane.tmux("send-keys Escape");
    while (pid > 0 && ::kill(pid, 0) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pane.tmux("kill-server");
    state.ResumeTiming();
  }
  pane.tmux("kill-server");
  state.counters["rss_kB"] = static_cast<double>(rssKb);
  state.counters["idle_cpu_ms_per_2s"] = static_cast<double>(idleCpuMs);
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
