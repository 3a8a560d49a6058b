// A fresh virtual machine with screen, keyboard and mouse of the toolkit started, and the
// toolkit's shared state reset; every test must leave no window open behind it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc/machine.h"
#include "toolkit/colours.h"
#include "toolkit/commands.h"
#include "toolkit/container.h"
#include "toolkit/cursor.h"
#include "toolkit/event_queue.h"
#include "toolkit/frame.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace lx {

class TkTest : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }
  void TearDown() override {
    EXPECT_EQ(FrameCount(), 0) << "a window was left open";
    EXPECT_EQ(TopContainer(), nullptr) << "a container was left alive";
    StopMouse();
    DoneScreen();
  }
  void start(const pc::MachineConfig& config) {
    StopMouse();
    DoneScreen();
    pc::machine().reset(std::make_unique<pc::VirtualClock>(0, std::chrono::seconds(600)), config);
    Colors = kStartColors;
    InitScreen();
    InitMouse();
    StartMouse();
    screen = std::make_unique<headless::HeadlessPresentation>();
    CascadePos = {};
    DoubleFrameOnce = false;
    GlobalCommands = {};
    GlobalCommandHandler = nullptr;
    IdleHook = nullptr;
    HelpContext = 0;
    ClearPendingEvent();
    fillBackground();
  }
  // A screen full of distinct cells, so that a restore that misses a cell shows.
  void fillBackground() {
    auto s = pc::machine().textScreen();
    for (size_t i = 0; i < s.size(); i += 2) {
      s[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
      s[i + 1] = static_cast<uint8_t>(0x10 + (i / 2) % 0x60);
    }
    SetCursorPos(7, 9);
  }
  struct Snapshot {
    std::array<uint8_t, 4000> cells;
    int cursorX, cursorY;
    uint16_t shape;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot() {
    Snapshot s;
    auto t = pc::machine().textScreen();
    std::copy(t.begin(), t.end(), s.cells.begin());
    s.cursorX = pc::machine().cursorColumn();
    s.cursorY = pc::machine().cursorRow();
    s.shape = pc::machine().cursorShape();
    return s;
  }
  // A click: press and release at (x, y).
  void click(int x, int y, uint8_t button = 1) {
    screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y), button);
    screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  }
  uint8_t charAt(int x, int y) { return CellAt(x, y).Zeichen; }
  uint8_t attrAt(int x, int y) { return CellAt(x, y).Farbe; }
  std::unique_ptr<headless::HeadlessPresentation> screen;
};

}  // namespace lx
