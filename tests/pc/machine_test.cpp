/*
 * Checks the machine's core: the interrupt vector table and the timer. Handlers are installed,
 * chained, removed and exchanged through the table, and interrupts are then raised to see which
 * handlers run and in what order. The timer tests move virtual time forward and compare tick
 * counts, BIOS data and scheduled events with the 1193182 Hz clock divided by 65536. The last test
 * checks the tick arithmetic without a machine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc_fixture.h"

namespace lx::pc {
namespace {

using InterruptTableTest = PcTest;

// Each hook keeps the vector it replaced and calls it after its own work, so the newest handler
// runs first: 2, then 1, then 0. Putting back second removes the newest and leaves the older chain
// whole.
TEST_F(InterruptTableTest, HooksChainToThePreviousHandlerAndUnhookRestoresIt) {
  std::vector<int> calls;
  m().ints.set(0x28, makeVector([&](Regs&) { calls.push_back(0); }));
  InterruptVector first;
  first = m().ints.hook(0x28, makeVector([&](Regs& r) {
                          calls.push_back(1);
                          callVector(first, r);
                        }));
  InterruptVector second;
  InterruptVector mine = makeVector([&](Regs& r) {
    calls.push_back(2);
    callVector(second, r);
  });
  second = m().ints.hook(0x28, mine);
  Regs r;
  m().interrupt(0x28, r);
  EXPECT_EQ(calls, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(m().ints.get(0x28), mine);  // identity, as a far pointer comparison

  m().ints.set(0x28, second);
  calls.clear();
  m().interrupt(0x28, r);
  EXPECT_EQ(calls, (std::vector<int>{1, 0}));
}

TEST_F(InterruptTableTest, EmptySlotsReturnAndAHandlerMayUnhookItselfDuringItsCall) {
  Regs r;
  r.ax = 0x1234;
  m().interrupt(0x67, r);
  EXPECT_EQ(r.ax, 0x1234);
  InterruptVector previous;
  int calls = 0;
  previous = m().ints.hook(0x2F, makeVector([&](Regs&) {
                             ++calls;
                             // The handler empties its own slot while it is still running, so
                             // finishing the call must not depend on the table. The second
                             // interrupt finds the earlier, empty vector and the count stays at 1.
                             m().ints.set(0x2F, previous);
                           }));
  m().interrupt(0x2F, r);
  m().interrupt(0x2F, r);
  EXPECT_EQ(calls, 1);
}

TEST_F(InterruptTableTest, VectorTableCanBeSavedAndExchanged) {
  VectorTable saved = m().ints.table();
  m().ints.set(0x09, nullptr);
  m().ints.setTable(saved);
  EXPECT_EQ(m().ints.get(0x09), saved[0x09]);
  // Rules out that the comparison above passed because both vectors were empty.
  EXPECT_TRUE(m().ints.get(0x09));
}

using TimerTest = PcTest;

TEST_F(TimerTest, VirtualTimeRunsTheTimerInterruptAtEighteenPointTwoHertz) {
  int userTicks = 0;
  // The timer interrupt calls 1Ch once per tick, so this counter, the BIOS tick count and the
  // end-of-interrupt count must rise together: 10 s * 1193182 / 65536 gives 182 whole ticks.
  m().ints.set(0x1C, makeVector([&](Regs&) { ++userTicks; }));
  uint32_t start = m().bios.u32(bda::kTickCount);
  uint64_t eoi = m().eoiCount;
  advance(std::chrono::seconds(10));
  EXPECT_EQ(userTicks, 182);
  EXPECT_EQ(m().bios.u32(bda::kTickCount) - start, 182u);
  EXPECT_EQ(m().eoiCount - eoi, 182u);
  advance(std::chrono::seconds(3600));
  EXPECT_EQ(m().host.ticksRun(), ticksAt(std::chrono::seconds(3610)));
  EXPECT_EQ(m().host.ticksRun(), 65725u);  // 3610 s * 1193182 / 65536
}

TEST_F(TimerTest, HookedTimerSeesEveryTickAndChains) {
  int mine = 0;
  InterruptVector previous;
  previous = m().ints.hook(0x08, makeVector([&](Regs& r) {
                             ++mine;
                             callVector(previous, r);
                           }));
  uint32_t start = m().bios.u32(bda::kTickCount);
  advance(tickTime(36));
  EXPECT_EQ(mine, 36);
  EXPECT_EQ(m().bios.u32(bda::kTickCount), start + 36);
}

TEST_F(TimerTest, TickCounterWrapsAtMidnightAndSetsTheFlag) {
  // Two ticks short of a day: the first tick counts up, the second wraps to 0 and the third gives
  // 1.
  m().bios.set32(bda::kTickCount, kTicksPerDay - 2);
  advance(tickTime(3));
  EXPECT_EQ(m().bios.u32(bda::kTickCount), 1u);
  Regs r;
  r.ax = 0x0000;
  m().interrupt(0x1A, r);
  EXPECT_EQ(r.al(), 1);
  EXPECT_EQ(r.dx, 1);
  // Reading the time clears the midnight flag, so a second read reports 0. The registers are
  // reused, which works because AH is still 0.
  m().interrupt(0x1A, r);
  EXPECT_EQ(r.al(), 0);
}

TEST_F(TimerTest, ScheduledEventsRunAtTheirVirtualMoment) {
  // The start value of -1 shows an event that did not run, and 0 would show the cancelled one. The
  // expected moment lies between ticks 2 and 3, so events are not rounded to ticks.
  Micros seen{-1};
  m().host.schedule(Micros(123456), [&] { seen = m().clock().now(); });
  int cancelled = m().host.schedule(Micros(200000), [&] { seen = Micros(0); });
  m().host.cancel(cancelled);
  advance(std::chrono::seconds(1));
  EXPECT_EQ(seen, Micros(123456));
}

TEST_F(TimerTest, AWaitThatNothingCanEndStopsAtTheVirtualLimit) {
  auto clock = std::make_unique<VirtualClock>(0, std::chrono::seconds(5));
  m().reset(std::move(clock));
  Regs r;
  r.ax = 0x1000;  // blocking key read, no key will come
  EXPECT_THROW(m().interrupt(0x16, r), VirtualTimeLimit);
  // The clock need not stand exactly at the limit when the wait is broken off, hence the looser
  // bound.
  EXPECT_GE(m().clock().now(), std::chrono::seconds(4));
}

// A tick lasts 54925.4 microseconds, and its moment is rounded up to 54926 so that it does not
// count before it is due. Checking each moment and the microsecond before it pins the two
// functions as exact inverses, up to the last tick of a day.
TEST(TickMath, TickMomentsFollowThePitClock) {
  EXPECT_EQ(tickTime(1), Micros(54926));
  EXPECT_EQ(ticksAt(Micros(54925)), 0u);
  EXPECT_EQ(ticksAt(Micros(54926)), 1u);
  for (uint64_t n : {1ull, 2ull, 18ull, 1000ull, 1573042ull}) {
    EXPECT_EQ(ticksAt(tickTime(n)), n);
    EXPECT_EQ(ticksAt(tickTime(n) - Micros(1)), n - 1);
  }
  EXPECT_EQ(ticksAt(std::chrono::hours(24)), 1573042u);  // 1800B0h ticks a day, rounded
}

}  // namespace
}  // namespace lx::pc
