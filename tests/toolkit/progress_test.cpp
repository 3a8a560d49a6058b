// The progress window: percentages and the bar, the shortest time on the screen, the
// shared timer hook of the busy animation, and the screen coming back.
#include <string>

#include "tk_fixture.h"
#include "toolkit/busy_animation.h"
#include "toolkit/progress.h"

namespace lx {
namespace {

class ProgressTest : public TkTest {
 protected:
  std::string rowText(const TWaitWin& w, int row) {
    return screen->rowCp437(w.Top + row)
        .substr(static_cast<size_t>(w.Left), static_cast<size_t>(w.Width));
  }
  // Counts the solid blocks in the row just above the bottom frame; the percentage stands one row
  // higher.
  int barCells(const TWaitWin& w) {
    std::string bar = rowText(w, w.Height - 2);
    return static_cast<int>(std::count(bar.begin(), bar.end(), '\xDB'));
  }
  // Times come from the clock of the same machine object whose host does the waiting, so waits and
  // measurements agree.
  pc::Micros now() { return pc::machine().clock().now(); }
};

TEST_F(ProgressTest, PercentagesAndBar) {
  // The edges matter here: a total of 0 counts as finished and is not divided by, five advances
  // over a total of 3 stop at 100, and a step of 0 stays at 0. An ordinary case is 2 * 50 of 200,
  // which is 50 percent.
  struct Case {
    uint32_t total;
    uint16_t step;
    int advances;
    int percent;
  } cases[] = {{0, 1, 1, 100}, {3, 1, 5, 100}, {4, 1, 1, 25}, {200, 50, 2, 50}, {7, 0, 3, 0}};
  for (const Case& k : cases) {
    TWaitWin* w = CreateWait("Kopiere Dateien", k.total, k.step);
    ASSERT_GE(w->Height, 9);
    int inner = w->Width - 2;
    EXPECT_EQ(barCells(*w), 0);
    for (int i = 0; i < k.advances; ++i) AdvanceWait(w);
    EXPECT_EQ(w->ShownPercent, k.percent);
    // The bar length is rounded down to whole cells, as the integer division here does.
    EXPECT_EQ(barCells(*w), k.percent * inner / 100);
    std::string label = std::to_string(k.percent) + "%";
    EXPECT_EQ(rowText(*w, w->Height - 3).substr(static_cast<size_t>(w->Width / 2), label.size()),
              label);
    DestroyWait(w);
    // DestroyWait also clears the caller's pointer, so it cannot be used again by mistake.
    EXPECT_EQ(w, nullptr);
  }
}

TEST_F(ProgressTest, ShortBoxStaysAboutThreeHundredMilliseconds) {
  Snapshot before = snapshot();
  pc::Micros start = now();
  TWaitWin* w = CreateWait("Kurz", 1, 1);
  AdvanceWait(w);
  DestroyWait(w);
  EXPECT_GE(now() - start, std::chrono::milliseconds(290));  // DelayMs is calibrated
  EXPECT_LT(now() - start, std::chrono::milliseconds(400));
  EXPECT_EQ(snapshot(), before);

  w = CreateWait("Lang", 1, 1);
  // This box has been up for two seconds already, so closing it must not add the delay again.
  pc::machine().host.waitUntil(now() + std::chrono::seconds(2));
  pc::Micros closing = now();
  DestroyWait(w);
  EXPECT_LT(now() - closing, std::chrono::milliseconds(10));
}

TEST_F(ProgressTest, TwoBoxesShareOneTimerHookAndTheAnimationRuns) {
  pc::InterruptVector original = pc::machine().ints.get(0x08);
  TWaitWin* a = CreateWait("Erste", 10, 1);
  pc::InterruptVector hook = pc::machine().ints.get(0x08);
  EXPECT_NE(hook, original);
  TWaitWin* b = CreateWait("Zweite\xFCZeile", 10, 1);
  // The second box joins the hook of the first and does not install another; the original vector
  // returns only when the last box is gone.
  EXPECT_EQ(pc::machine().ints.get(0x08), hook);
  EXPECT_EQ(BusyAnimationUsers(), 2);
  int ticksBefore = static_cast<int>(pc::machine().bios.u32(pc::bda::kTickCount));
  // A timer tick takes about 55 ms, so this waits for about three. The animation has seven steps,
  // hence the remainder by 7.
  pc::machine().host.waitUntil(now() + std::chrono::milliseconds(3 * 55 + 10));
  int ticks = static_cast<int>(pc::machine().bios.u32(pc::bda::kTickCount)) - ticksBefore;
  EXPECT_EQ(BusyAnimationStep(), ticks % 7);
  EXPECT_EQ(b->BoxIcon, 7 + BusyAnimationStep());
  DestroyWait(b);
  EXPECT_EQ(BusyAnimationUsers(), 1);
  // Still animating, now in the first box: its inner cells fill up with the steps.
  int step = -1;
  // Seven ticks go once through the whole cycle, so step 3 has to turn up within the loop.
  for (int i = 0; i < 7 && step != 3; ++i) {
    pc::machine().host.waitUntil(now() + std::chrono::milliseconds(55));
    step = BusyAnimationStep();
  }
  ASSERT_EQ(step, 3);
  // The icon number is 7 plus the step. At step 3 the cell at offset 3 is filled and the next one
  // is still empty.
  EXPECT_EQ(a->BoxIcon, 10);
  EXPECT_EQ(charAt(a->Left + 2 + 3, a->Top + 3), 0xDB);
  EXPECT_EQ(charAt(a->Left + 2 + 4, a->Top + 3), 0xB0);
  DestroyWait(a);
  EXPECT_EQ(BusyAnimationUsers(), 0);
  EXPECT_EQ(pc::machine().ints.get(0x08), original);
}

}  // namespace
}  // namespace lx
