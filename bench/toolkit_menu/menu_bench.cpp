// Menu boxes and input lines: opening and closing a box of n items against a plain window
// of the same size, moving the selection bar (every row is redrawn), and the editing
// keys of an input line of 255 characters.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/toolkit_machine.h"
#include "toolkit/edit_line_core.h"
#include "toolkit/menu_box.h"
#include "toolkit/screen.h"

namespace {

using namespace lx;

std::unique_ptr<TMenu> menuOf(int n) {
  TMenuItem* items = nullptr;
  for (int i = n; i >= 1; --i)
    items =
        i % 5 == 0
            ? NewSeparator(items)
            : NewMenuItem("~E~intrag " + std::to_string(i) + ">~F" + std::to_string(i % 10) + "~",
                          500, items);
  return std::unique_ptr<TMenu>(NewSubMenu("MENUE", items));
}

// Building the box, its frame and every row, then closing it.
void BM_OpenCloseMenuBox(benchmark::State& state) {
  bench::StartToolkitMachine();
  auto menu = menuOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TMenuBox box(*menu);
    box.Open();
    benchmark::ClobberMemory();
  }
}

// The same rectangle as a plain window with nothing inside.
void BM_OpenClosePlainWindow(benchmark::State& state) {
  bench::StartToolkitMachine();
  auto menu = menuOf(static_cast<int>(state.range(0)));
  int w = MenuBoxWidth(*menu), h = MenuBoxHeight(*menu);
  for (auto _ : state) {
    TWin win(w, h);
    win.SetTitle("MENUE");
    win.Open();
    benchmark::ClobberMemory();
  }
}

// One Down key in an open box: the bar moves (past separators) and the rows are redrawn.
void BM_MoveSelectionBar(benchmark::State& state) {
  bench::StartToolkitMachine();
  auto menu = menuOf(static_cast<int>(state.range(0)));
  TMenuBox box(*menu);
  box.Open();
  for (auto _ : state) {
    EventRec ev = EventRec::keyDown(KDn);
    box.OnKey(ev);
    benchmark::ClobberMemory();
  }
}

// Typing a full line of 255 characters into a 40-column window, then deleting it again
// with Backspace: 510 keys per iteration.
void BM_EditFullLine(benchmark::State& state) {
  TEditCore core(0, 40, kMaxEditLen);
  for (auto _ : state) {
    for (int i = 0; i < kMaxEditLen; ++i) core.HandleKey(static_cast<Word>('a' + i % 26));
    for (int i = 0; i < kMaxEditLen; ++i) core.HandleKey(BckSp);
    benchmark::DoNotOptimize(core.CursorPos);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kMaxEditLen);
}

}  // namespace

BENCHMARK(BM_OpenCloseMenuBox)->Arg(5)->Arg(21);
BENCHMARK(BM_OpenClosePlainWindow)->Arg(5)->Arg(21);
BENCHMARK(BM_MoveSelectionBar)->Arg(5)->Arg(21);
BENCHMARK(BM_EditFullLine);
BENCHMARK_MAIN();
