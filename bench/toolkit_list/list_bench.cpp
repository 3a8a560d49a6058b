// One page down in an open entry list of 16,000 entries: the key through the window's
// dispatch, the scroller move and the redraw of the page, the scroll mark and the count
// line, on the headless machine. Also the incremental search over the whole list (a typed
// letter that matches only the last entry).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/headless/headless.h"
#include "platform/pc/machine.h"
#include "toolkit/colours.h"
#include "toolkit/entry_list.h"
#include "toolkit/screen.h"

namespace lx {
namespace {

constexpr int kEntries = 16000;

class BenchList : public TEntryList {
 public:
  BenchList() : TEntryList(60, 22, lf_CountLine | lf_Marks) { SetTitle("JOURNAL"); }
  int EntryCount() override { return kEntries; }
  void EntryText(int i, String& s) override {
    s = i == kEntries ? std::string("Zuletzt") : "Eintrag ~" + std::to_string(i) + "~ Text";
  }
};

struct Machine {
  Machine() {
    pc::machine().reset(std::make_unique<pc::VirtualClock>(0, std::chrono::seconds(600)), {});
    Colors = kStartColors;
    InitScreen();
    screen = std::make_unique<headless::HeadlessPresentation>();
  }
  ~Machine() { DoneScreen(); }
  std::unique_ptr<headless::HeadlessPresentation> screen;
};

void PageDown(benchmark::State& state) {
  Machine m;
  BenchList list;
  list.Paint();  // opens the window
  for (auto _ : state) {
    EventRec ev = EventRec::keyDown(list.CurrentEntry() >= kEntries ? KHome : KPgdn);
    list.Dispatch(ev);
    list.RepaintIfNeeded();
  }
  benchmark::DoNotOptimize(list.CurrentEntry());
}
BENCHMARK(PageDown);

void SearchWholeList(benchmark::State& state) {
  Machine m;
  BenchList list;
  list.Paint();
  for (auto _ : state) {
    EventRec ev = EventRec::keyDown(0x2C7A);  // 'z': only the last entry matches
    list.Dispatch(ev);
    list.RepaintIfNeeded();
    EventRec back = EventRec::keyDown(BckSp);
    list.Dispatch(back);
  }
  benchmark::DoNotOptimize(list.CurrentEntry());
}
BENCHMARK(SearchWholeList);

}  // namespace
}  // namespace lx

BENCHMARK_MAIN();
