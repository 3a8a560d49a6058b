// The keyboard path (host key -> port 60h -> interrupt 09h -> ring buffer -> interrupt 16h
// -> corrected key code), the markup writer over a whole screen, one timer tick of the
// host wait on the virtual clock, and idle waiting on the real clock.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"

namespace {

using namespace lx;

void freshMachine() {
  pc::machine().reset(std::make_unique<pc::VirtualClock>(0, std::chrono::hours(24 * 365)));
  InitScreen();
}

void BM_KeyPathRoundTrip(benchmark::State& state) {
  freshMachine();
  const HostKey key{0x48, true, 0x02, 0x48E0};
  for (auto _ : state) {
    pc::pressKey(key);
    benchmark::DoNotOptimize(ReadKeyCode());
  }
  DoneScreen();
}
BENCHMARK(BM_KeyPathRoundTrip);

// The same with two chained hooks on 09h and 16h, as with the resident kernel loaded.
void BM_KeyPathThroughHooks(benchmark::State& state) {
  freshMachine();
  pc::Machine& m = pc::machine();
  pc::InterruptVector prev09, prev16;
  prev09 = m.ints.hook(0x09, pc::makeVector([&](pc::Regs& r) {
                         benchmark::DoNotOptimize(m.in(0x60));
                         pc::callVector(prev09, r);
                       }));
  prev16 = m.ints.hook(0x16, pc::makeVector([&](pc::Regs& r) { pc::callVector(prev16, r); }));
  const HostKey key{0x1E, false, 0, 0x1E61};
  for (auto _ : state) {
    pc::pressKey(key);
    benchmark::DoNotOptimize(ReadKeyCode());
  }
  DoneScreen();
}
BENCHMARK(BM_KeyPathThroughHooks);

void BM_WriteAttrMarkedFullScreen(benchmark::State& state) {
  freshMachine();
  std::string row = "  ~D~atei   ~S~enden   ~J~ournale   ~E~instellungen   ~H~ilfe";
  row.resize(84, ' ');
  for (auto _ : state) {
    for (int y = 0; y < kScreenRows; ++y) WriteAttrMarked(0, y, 0x17, row);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kScreenRows);
  DoneScreen();
}
BENCHMARK(BM_WriteAttrMarkedFullScreen);

void BM_VirtualTick(benchmark::State& state) {
  freshMachine();
  for (auto _ : state) benchmark::DoNotOptimize(pc::machine().host.wait());
  DoneScreen();
}
BENCHMARK(BM_VirtualTick);

// Half a second of idle waiting on the real clock: the CPU column shows what idling costs
// (the ticks only, no polling).
void BM_IdleHalfSecondRealClock(benchmark::State& state) {
  pc::machine().reset(std::make_unique<pc::RealClock>());
  pc::Machine& m = pc::machine();
  for (auto _ : state) m.host.waitUntil(m.clock().now() + std::chrono::milliseconds(500));
  state.counters["wakeups"] = static_cast<double>(m.host.wakeups());
}
BENCHMARK(BM_IdleHalfSecondRealClock)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
