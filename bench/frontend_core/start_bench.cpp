// lxdos as a whole process: each iteration starts it in a tmux pane against a real
// lxserver on loopback and stops the clock when the main menu is on the terminal.
// Arguments: show 1 lets the start screen show (LXDOS.DMO) play its frames, show 0 ends it
// with a key at its first frame; ems_xms 1 gives the workstation 1 MB of EMS and 2 MB of
// XMS (the overlays then go to EMS or XMS). Counters: the process's resident memory at
// the main menu (kB) and its CPU time during two seconds of waiting in the menu (us).
#include <benchmark/benchmark.h>
#include <signal.h>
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

constexpr auto shell = lx::test::commandOutput;

// A tmux server of its own for each iteration, so that one iteration's ending server
// cannot meet the next one's start.
struct Pane {
  static inline int runs = 0;
  std::string socket = "lx-lxdos-bench-" + std::to_string(getpid()) + "-" + std::to_string(++runs);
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

// The CPU time the process has run, in nanoseconds (the first field of its schedstat).
long long cpuNs(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = 0;
  in >> ns;
  return ns;
}

void BM_StartToMainMenu(benchmark::State& state) {
  bool show = state.range(0) != 0;
  lx::api::test::LiveServer server;
  fs::path ws = server.dataDir().parent_path() / "ws";
  fs::create_directories(ws);
  std::ofstream(ws / "NET.CFG") << "SERVER = FS1 127.0.0.1:" << server.port()
                                << "\nLOGIN NAME = DEMO\nDRIVE L: = " << LX_BIN_DIR
                                << "\nPROGRAM LXDOS = L:\\LXDOS\n"
                                << (state.range(1) ? "EMS MEMORY = 1024\nXMS MEMORY = 2048\n" : "");
  std::ofstream(ws / "PASSWORD") << lx::api::test::kPassword << "\n";
  ::chmod((ws / "PASSWORD").c_str(), 0600);
  std::ofstream(ws / "tmux.conf") << "set -g status off\nset -sg escape-time 0\n";
  long rssKb = 0;
  long long idleCpuUs = 0;
  for (auto _ : state) {
    Pane pane;
    std::string started =
        pane.tmux("-f " + (ws / "tmux.conf").string() + " new-session -d -x 80 -y 25 " +
                  "'env LANG=C.UTF-8 TERM=tmux-256color LX_WORKSTATION=" + ws.string() + " " +
                  LX_BIN_DIR + "/lxdos; sleep 60'");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    if (!show) {
      while (!pane.shows("╔") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      pane.tmux("send-keys Space");
    }
    while (!pane.shows("Kommunikation") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    state.PauseTiming();
    if (!pane.shows("Kommunikation")) {
      state.SkipWithError(("no main menu: " + started + pane.tmux("capture-pane -p")).c_str());
      pane.tmux("kill-server");
      break;
    }
    int shellPid = std::stoi("0" + pane.tmux("list-panes -F '#{pane_pid}'"));
    int pid = childOf(shellPid);
    rssKb = statusField(pid, "VmRSS:");
    long long before = cpuNs(pid);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    idleCpuUs = (cpuNs(pid) - before) / 1000;
    pane.tmux("send-keys Escape");
    while (pid > 0 && ::kill(pid, 0) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pane.tmux("kill-server");
    state.ResumeTiming();
  }
  state.counters["rss_kB"] = static_cast<double>(rssKb);
  state.counters["idle_cpu_us_per_2s"] = static_cast<double>(idleCpuUs);
}
BENCHMARK(BM_StartToMainMenu)
    ->ArgNames({"show", "ems_xms"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
