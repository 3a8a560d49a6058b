// Bytes the renderer writes for typical updates (counter "bytes"), the latency from a key
// written into a pseudo-terminal to keyview's screen update coming back, and keyview's
// CPU use and wakeups while it waits for input (counters "cpu_ms_per_s", "wakeups_per_s").
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/terminal/text_renderer.h"
#include "shared/cp437.h"

namespace {

using namespace lx::term;
using namespace lx::literals;

// Cells are stored row by row, two bytes each: the character first, then its attribute. The
// constructor draws a complete menu screen, and the benchmarks then change parts of it between
// renders.
struct Screen {
  std::array<uint8_t, kScreenBytes> bytes{};
  // Nothing is clipped: text that passes the right edge continues in the next row, and the caller
  // must keep it inside the array.
  void put(int x, int y, std::string_view s, uint8_t attr) {
    for (char c : s) {
      bytes[static_cast<size_t>((y * kColumns + x) * 2)] = static_cast<uint8_t>(c);
      bytes[static_cast<size_t>((y * kColumns + x) * 2 + 1)] = attr;
      ++x;
    }
  }
  // A main menu: menu bar, a framed window with text, a key-label bar.
  Screen() {
    for (int y = 0; y < kRows; ++y) put(0, y, std::string(80, '\xB0'), 0x17);
    menuBar(0);
    put(10, 5, "\xC9" + std::string(58, '\xCD') + "\xBB", 0x1F);
    for (int y = 6; y < 18; ++y)
      put(10, y,
          "\xBA Empfangsjournal  Eintrag " + std::to_string(y) + std::string(30, ' ') + "\xBA",
          0x1F);
    put(10, 18, "\xC8" + std::string(58, '\xCD') + "\xBC", 0x1F);
    put(0, 24, " F1 Hilfe  F2 Sichern  F10 Men\x81  Alt+X Ende" + std::string(35, ' '), 0x70);
  }
  // Repaints all of row 0, so the previous selection loses its highlight without being remembered.
  // Items are one column apart: with widths 7, 8, 10, 13 and 8 they start at columns 1, 9, 18, 29
  // and 43.
  void menuBar(int selected) {
    const char* items[] = {" Datei ", " Senden ", " Journale ", " Telefonbuch ", " Extras "};
    put(0, 0, std::string(80, ' '), 0x70);
    int x = 1;
    for (int i = 0; i < 5; ++i) {
      std::string item = items[i];
      put(x, 0, item, i == selected ? 0x07 : 0x70);
      // Each item begins with a space, so its letter is at index 1, one column right of x.
      put(x + 1, 0, item.substr(1, 1), i == selected ? 0x0F : 0x74);  // hotkey letter
      x += static_cast<int>(item.size()) + 1;
    }
  }
  TextFrame frame() const {
    TextFrame f{bytes};
    f.cursorVisible = false;
    return f;
  }
};

void BM_OneCellChange(benchmark::State& state) {
  Screen s;
  TextRenderer r;
  r.setTerminalSize(80, 25);
  std::string out;
  // This first paint stays out of the figures: out is cleared before each counted render.
  r.render(s.frame(), out);
  size_t bytes = 0, renders = 0;
  for (auto _ : state) {
    // The even offset selects the character byte of column 40 in row 12, a blank inside the
    // window. Flipping bit 0 alternates it between 0x20 and 0x21, so each frame differs from the
    // one before in exactly one cell.
    s.bytes[(12 * kColumns + 40) * 2] ^= 1;
    out.clear();
    r.render(s.frame(), out);
    bytes += out.size();
    ++renders;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(renders);
}
BENCHMARK(BM_OneCellChange);

void BM_MenuBarRow(benchmark::State& state) {
  Screen s;
  TextRenderer r;
  r.setTerminalSize(80, 25);
  std::string out;
  r.render(s.frame(), out);
  size_t bytes = 0, renders = 0;
  int selected = 0;
  for (auto _ : state) {
    // The constructor selected item 0, so this runs 1, 2, 3, 4, 0 and the selection moves on every
    // pass. The whole row is rewritten, but only the old and the new item end up with different
    // attributes.
    selected = (selected + 1) % 5;
    s.menuBar(selected);
    out.clear();
    r.render(s.frame(), out);
    bytes += out.size();
    ++renders;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(renders);
}
BENCHMARK(BM_MenuBarRow);

void BM_FullRepaint(benchmark::State& state) {
  Screen s;
  TextRenderer r;
  r.setTerminalSize(80, 25);
  std::string out;
  size_t bytes = 0, renders = 0;
  for (auto _ : state) {
    // The frame stays the same throughout, so the renderer has to be told to forget what it drew;
    // for the same reason no paint is needed before the loop.
    r.invalidate();
    out.clear();
    r.render(s.frame(), out);
    bytes += out.size();
    ++renders;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(renders);
}
BENCHMARK(BM_FullRepaint);

// keyview on a pseudo-terminal of 80 x 25.
class Keyview {
 public:
  Keyview() {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("LANG", "C.UTF-8", 1);
      setenv("TERM", "xterm-256color", 1);
      std::string path = std::string(LX_BIN_DIR) + "/keyview";
      execl(path.c_str(), "keyview", nullptr);
      // If execl fails, the child must leave here and not go on running the benchmark as a second
      // copy. The parent's wait then fails and ok() returns false.
      _exit(127);
    }
    // The rest of the start screen has to be read away, or the first waitFor("") would take it for
    // the answer to a key.
    if (waitFor("keyview", std::chrono::seconds(5))) drain();
  }
  ~Keyview() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return pid_ > 0 && ready_; }
  void send(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) < 0) ready_ = false;
  }
  // Reads the terminal output until `text` appeared in it (with "" until any output came).
  bool waitFor(const std::string& text, std::chrono::milliseconds limit) {
    // Output is collected across reads, so a text split between two of them is still found. An
    // empty text matches at position 0 after the first read. Polling in 50 ms steps keeps the
    // limit effective while nothing arrives. The result also goes into ready_, which ok() reports.
    auto end = std::chrono::steady_clock::now() + limit;
    std::string seen;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[8192];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return ready_ = false;
      seen.append(buf, static_cast<size_t>(n));
      if (seen.find(text) != std::string::npos) return ready_ = true;
    }
    return ready_ = false;
  }
  // Reads until the output pauses for 200 ms.
  void drain() {
    char buf[8192];
    // The 200 ms start anew after each read. The break is needed because poll also reports a
    // closed terminal as ready, which would otherwise loop forever.
    for (pollfd p{master_, POLLIN, 0}; poll(&p, 1, 200) > 0;)
      if (::read(master_, buf, sizeof buf) <= 0) break;
  }
  // Time keyview has run on a CPU so far, in nanoseconds.
  double cpuNanos() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/schedstat");
    double ns = 0;
    stat >> ns;
    return ns;
  }
  // Times keyview gave up the CPU of its own accord (each blocking wait that slept).
  long sleeps() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // Matching at position 0 passes over the nonvoluntary_ctxt_switches line. The label is 24
    // characters long, and stol skips the whitespace before the number.
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return 0;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool ready_ = false;
};

void BM_KeyToScreen(benchmark::State& state) {
  Keyview kv;
  if (!kv.ok()) {
    state.SkipWithError("keyview did not start");
    return;
  }
  for (auto _ : state) {
    kv.send("\x1b[1;5D");  // Ctrl+Left; keyview logs it: the screen update comes back
    if (!kv.waitFor("", std::chrono::seconds(2))) {
      state.SkipWithError("no screen update");
      return;
    }
  }
}
// The work happens in another process, so this process's CPU time would miss most of the latency;
// real time is used instead.
BENCHMARK(BM_KeyToScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_IdleCpu(benchmark::State& state) {
  Keyview kv;
  if (!kv.ok()) {
    state.SkipWithError("keyview did not start");
    return;
  }
  double ns = 0;
  long wakeups = 0;
  int seconds = 0;
  for (auto _ : state) {
    // Both counters run from keyview's start, so only the differences across the sleep count. No
    // key is sent, and the constructor has already waited for the output to settle.
    double before = kv.cpuNanos();
    long sleptBefore = kv.sleeps();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ns += kv.cpuNanos() - before;
    wakeups += kv.sleeps() - sleptBefore;
    ++seconds;
  }
  // Nanoseconds to milliseconds, then per second slept: 6,000,000 ns over 3 passes gives 2.
  state.counters["cpu_ms_per_s"] = ns / 1e6 / seconds;
  state.counters["wakeups_per_s"] = static_cast<double>(wakeups) / seconds;
}
// Each pass sleeps a full second, so the count is fixed at three and not left to the library.
BENCHMARK(BM_IdleCpu)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
