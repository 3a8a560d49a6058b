/*
 * Checks how the toolkit turns mouse driver calls into events and how it times delays and tones.
 * pc::moveMouse feeds the handler that StartMouse installs, events queue in Mouse, and
 * GetMouseEvent takes them out or, with the queue empty, derives one from the present state. Time
 * passes on a virtual clock, so tick counts and tone lengths can be compared exactly.
 */
#include <gtest/gtest.h>

#include "toolkit/delay.h"
#include "toolkit/sound.h"
#include "toolkit_fixture.h"

namespace lx {
namespace {

class MouseTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    InitMouse();
    StartMouse();
  }
  // Takes one event without waiting; evNothing comes back when there is nothing to report.
  EventRec next() {
    EventRec ev;
    GetMouseEvent(ev);
    return ev;
  }
  void click(int16_t x, int16_t y) {
    pc::moveMouse({x, y, 1, 0});
    pc::moveMouse({x, y, 0, 0});
  }
};

TEST_F(MouseTest, PressesSevenTicksApartMakeADoubleClickEightDoNot) {
  for (int gap : {7, 8}) {
    // Starts a new machine for the second gap, so that the clicks of the first round can't count
    // towards a double click.
    SetUp();
    click(10, 4);
    EXPECT_EQ(next().kind(), evMouseDown);
    EXPECT_EQ(next().kind(), evMouseUp);
    advanceTicks(gap);
    click(10, 4);
    EventRec down = next();
    EXPECT_EQ(down.kind(), evMouseDown);
    EXPECT_EQ(down.doubleClick(), gap == 7 ? 1 : 0) << gap;
    EXPECT_EQ(down.posX(), 10);
    EXPECT_EQ(down.posY(), 4);
    EXPECT_EQ(down.buttonState(), 1);
    EventRec up = next();
    EXPECT_EQ(up.kind(), evMouseUp);
    // The release reports the button that was let go, not the buttons still down.
    EXPECT_EQ(up.buttonState(), 1);
  }
}

TEST_F(MouseTest, PressesAtAnotherCellAreNoDoubleClick) {
  // No ticks pass between the clicks, so the different column alone prevents the double click.
  click(10, 4);
  next();
  next();
  click(11, 4);
  EventRec down = next();
  EXPECT_EQ(down.kind(), evMouseDown);
  EXPECT_EQ(down.doubleClick(), 0);
}

TEST_F(MouseTest, HeldButtonRepeatsAfterEightTicksThenEveryTick) {
  pc::moveMouse({5, 5, 0, 0});
  pc::moveMouse({5, 5, 1, 0});
  EXPECT_EQ(next().kind(), evMouseMove);
  EXPECT_EQ(next().kind(), evMouseDown);
  std::vector<int> autoAt;
  for (int t = 1; t <= 12; ++t) {
    // One event is fetched per tick, so autoAt holds the ticks since the press at which a repeat
    // was delivered.
    advanceTicks(1);
    if (next().kind() == evMouseAuto) autoAt.push_back(t);
  }
  EXPECT_EQ(autoAt, (std::vector<int>{8, 9, 10, 11, 12}));
}

TEST_F(MouseTest, RingKeepsSixteenEventsAndDropsTheRest) {
  for (int i = 0; i < 20; ++i) pc::moveMouse({static_cast<int16_t>(i), 0, 0, 0});
  // The moves to columns 0 to 15 fill the queue; those to 16 to 19 are dropped.
  EXPECT_EQ(Mouse.count, 16);
  int moves = 0;
  EventRec ev;
  for (int i = 0; i < 16; ++i) {
    GetMouseEvent(ev);
    if (ev.kind() == evMouseMove) ++moves;
  }
  EXPECT_EQ(moves, 16);
  GetMouseEvent(ev);  // the present state: the pointer is at column 19, not yet reported
  EXPECT_EQ(ev.kind(), evMouseMove);
  EXPECT_EQ(ev.posX(), 19);
}

TEST_F(MouseTest, SwapButtonsExchangesASingleButton) {
  SwapButtons = true;
  pc::moveMouse({0, 0, 2, 0});
  EventRec ev = next();
  EXPECT_EQ(ev.kind(), evMouseDown);
  EXPECT_EQ(ev.buttonState(), 1);
  SwapButtons = false;
}

TEST_F(MouseTest, StopMouseReinstatesThePreviousHandler) {
  StopMouse();
  EXPECT_FALSE(MouseActive);
  EXPECT_FALSE(m().mouse.handler);
  pc::moveMouse({3, 3, 1, 0});
  EXPECT_EQ(Mouse.count, 0);
}

TEST_F(MouseTest, StartMouseOnAFreshMachineInstallsTheHandlerAgain) {
  m().reset(std::make_unique<pc::VirtualClock>());  // forgets the handler, not MouseActive
  InitMouse();
  StartMouse();
  pc::moveMouse({4, 4, 1, 0});
  EXPECT_EQ(Mouse.count, 1);  // the driver called our handler
  EXPECT_EQ(next().kind(), evMouseDown);
}

TEST_F(MouseTest, WithoutAMouseEverythingYieldsNothing) {
  StopMouse();
  start({.mouse = false});
  InitMouse();
  StartMouse();
  EXPECT_FALSE(MousePresent);
  EXPECT_FALSE(MouseActive);
  pc::moveMouse({3, 3, 1, 0});
  EXPECT_EQ(next().kind(), evNothing);
  // The writers must still work when there is no pointer to hide.
  WriteChars(0, 0, "ok");
  EXPECT_EQ(screen->row(0), "ok");
}

using SoundTest = ToolkitTest;

TEST_F(SoundTest, DelayCalibrationCountsUnitsPerMillisecond) {
  // A timer tick lasts about 54926 microseconds, or 55 ms, which gives 998 units per millisecond.
  // DelayMs(100) therefore takes 99800 microseconds on the virtual clock.
  EXPECT_EQ(DelayLoops, 54926u / 55);
  pc::Micros before = m().clock().now();
  DelayMs(100);
  EXPECT_EQ(m().clock().now() - before, pc::Micros(100 * DelayLoops));
}

TEST_F(SoundTest, BeepPlaysTenRisingTonesOfFiveMilliseconds) {
  Beep();
  const auto& log = m().speaker.log;
  ASSERT_EQ(log.size(), 10u);
  for (size_t i = 0; i < log.size(); ++i) {
    // The timer takes a whole divisor, so the pitch is computed back from it: 810 Hz gives the
    // divisor 1473, which again yields 810.
    EXPECT_EQ(log[i].hz, 1193182 / (1193181 / (810 + 10 * i))) << i;
    EXPECT_EQ(log[i].length, pc::Micros(5 * DelayLoops));
  }
  EXPECT_FALSE(m().speaker.sounding());
  EXPECT_EQ(screen->toneEvents().back(), 0u);
}

TEST_F(SoundTest, FrequenciesBelowNineteenHertzAreIgnored) {
  // The divisor must fit into 16 bits: 1193181 / 18 is 66287 and too large, 1193181 / 19 is 62799
  // and fits.
  Sound(18);
  EXPECT_FALSE(m().speaker.sounding());
  Sound(19);
  EXPECT_TRUE(m().speaker.sounding());
  NoSound();
  EXPECT_FALSE(m().speaker.sounding());
}

}  // namespace
}  // namespace lx
