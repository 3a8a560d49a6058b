// A fresh virtual machine with the toolkit's screen initialised on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/headless.h"
#include "platform/pc/machine.h"
#include "toolkit/colours.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace lx {

// Toolkit state is global and outlives a test, so mouse and screen are shut down after each one.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }
  void TearDown() override {
    StopMouse();
    DoneScreen();
  }
  // The old machine's handlers are removed before the reset discards it. The colours must be set
  // before InitScreen, which may replace them.
  void start(const pc::MachineConfig& config) {
    StopMouse();
    DoneScreen();
    pc::machine().reset(std::make_unique<pc::VirtualClock>(), config);
    Colors = kStartColors;
    InitScreen();
    screen = std::make_unique<headless::HeadlessPresentation>();
  }
  pc::Machine& m() { return pc::machine(); }
  Byte attrAt(int x, int y) { return CellAt(x, y).Farbe; }
  void advanceTicks(int n) {
    pc::Machine& mm = m();
    // The target is absolute: with 5 ticks run, advancing by 7 waits until tick 12.
    mm.host.waitUntil(pc::tickTime(mm.host.ticksRun() + static_cast<uint64_t>(n)));
  }
  std::unique_ptr<headless::HeadlessPresentation> screen;
};

}  // namespace lx
