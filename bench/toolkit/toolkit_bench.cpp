// Opening and closing a window against two plain copies of its rectangle: the frame's save
// block copies the cells under the window once on opening and once on closing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/toolkit_machine.h"
#include "toolkit/frame.h"
#include "toolkit/screen.h"
#include "toolkit/window.h"

namespace {

using namespace lx;

// Two row-by-row copies of a width x height rectangle (save, then restore).
void BM_TwoRectangleCopies(benchmark::State& state) {
  bench::StartToolkitMachine();
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<ScreenCharTyp> saved(static_cast<size_t>(w * h));
  for (auto _ : state) {
    for (int row = 0; row < h; ++row)
      std::memcpy(&saved[static_cast<size_t>(row * w)], DrawTarget + row * kScreenColumns,
                  static_cast<size_t>(w) * sizeof(ScreenCharTyp));
    benchmark::ClobberMemory();
    for (int row = 0; row < h; ++row)
      std::memcpy(DrawTarget + row * kScreenColumns, &saved[static_cast<size_t>(row * w)],
                  static_cast<size_t>(w) * sizeof(ScreenCharTyp));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * w * h * 2);
}

// OpenFrame + CloseFrame: save with shadow, frame lines, restore.
void BM_OpenCloseFrame(benchmark::State& state) {
  bench::StartToolkitMachine();
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  for (auto _ : state) {
    FrameBlock* b = OpenFrame(0, 0, w, h, 0x17);
    CloseFrame(b);
  }
  state.SetBytesProcessed(state.iterations() * 2 * w * h * 2);
}

// A whole window: placing, frame, cleared interior, title, key-label bar, and closing.
void BM_OpenCloseWindow(benchmark::State& state) {
  bench::StartToolkitMachine();
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  for (auto _ : state) {
    TWin win(w, h);
    win.SetTitle("Fenster");
    win.Open();
  }
}

BENCHMARK(BM_TwoRectangleCopies)->Args({20, 6})->Args({50, 12})->Args({80, 25});
BENCHMARK(BM_OpenCloseFrame)->Args({20, 6})->Args({50, 12})->Args({80, 25});
BENCHMARK(BM_OpenCloseWindow)->Args({20, 6})->Args({50, 12})->Args({80, 25});

}  // namespace

BENCHMARK_MAIN();
