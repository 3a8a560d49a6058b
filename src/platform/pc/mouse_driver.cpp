/*
 * Answers interrupt 33h and turns host mouse reports into driver state and event calls. Both paths
 * share the MouseDriver record in the machine: programs set the range, event mask and handler
 * through the interrupt, and moveMouse() applies them to each report. Positions are clipped after
 * each change of position or range. The handler runs last, when the record already holds the new
 * state.
 */
#include "platform/pc/mouse_driver.h"

#include <algorithm>

#include "platform/pc/machine.h"

namespace lx::pc {

namespace {

constexpr int kButtons = 3;

// In text modes a cell counts as 8 x 8 virtual pixels: 80 x 25 gives a range of 0-639 by 0-199 and
// a start at (320, 100). Graphics modes use their pixel size. The pointer ends up hidden and the
// event handler is dropped, but the button state is kept.
void resetDriver(Machine& m, Regs& r) {
  MouseDriver& d = m.mouse;
  const ModeLayout& l = m.layout();
  int width = l.text ? l.width * 8 : l.width, height = l.text ? l.height * 8 : l.height;
  d.minX = 0;
  d.maxX = static_cast<int16_t>(width - 1);
  d.minY = 0;
  d.maxY = static_cast<int16_t>(height - 1);
  d.x = static_cast<int16_t>(width / 2);
  d.y = static_cast<int16_t>(height / 2);
  d.showCount = -1;
  d.eventMask = 0;
  d.handler.reset();
  d.pressCount = {};
  d.releaseCount = {};
  r.ax = 0xFFFF;
  r.bx = d.buttonCount;
}

// std::clamp needs the lower bound not to exceed the upper one; setRange() ensures that by sorting
// its arguments.
void clip(MouseDriver& d) {
  d.x = std::clamp(d.x, d.minX, d.maxX);
  d.y = std::clamp(d.y, d.minY, d.maxY);
}

void buttonInfo(MouseDriver& d, Regs& r, bool press) {
  // BX is the button number on entry and the count on return, so it is read first. Numbers of 3
  // and above select button 0.
  int i = r.bx < kButtons ? r.bx : 0;
  auto& count = press ? d.pressCount : d.releaseCount;
  r.ax = d.buttons;
  r.bx = count[i];
  r.cx = static_cast<uint16_t>(press ? d.pressX[i] : d.releaseX[i]);
  r.dx = static_cast<uint16_t>(press ? d.pressY[i] : d.releaseY[i]);
  // Reading a count clears it, while the recorded position stays.
  count[i] = 0;
}

void setRange(int16_t a, int16_t b, int16_t& lo, int16_t& hi) {
  lo = std::min(a, b);
  hi = std::max(a, b);
}

void mouseInterrupt(Machine& m, Regs& r) {
  MouseDriver& d = m.mouse;
  switch (r.ax) {
    case 0x0000:
    case 0x0021:
      resetDriver(m, r);
      break;
    case 0x0001:
      // Showing stops at 0, but hiding keeps counting down: after two hides from 0 it takes two
      // shows to bring the pointer back.
      if (d.showCount < 0) ++d.showCount;
      break;
    case 0x0002:
      --d.showCount;
      break;
    case 0x0003:
      r.bx = d.buttons;
      r.cx = static_cast<uint16_t>(d.x);
      r.dx = static_cast<uint16_t>(d.y);
      break;
    case 0x0004:
      d.x = static_cast<int16_t>(r.cx);
      d.y = static_cast<int16_t>(r.dx);
      clip(d);
      break;
    case 0x0005:
      buttonInfo(d, r, true);
      break;
    case 0x0006:
      buttonInfo(d, r, false);
      break;
    case 0x0007:
      setRange(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), d.minX, d.maxX);
      clip(d);
      break;
    case 0x0008:
      setRange(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), d.minY, d.maxY);
      clip(d);
      break;
    case 0x000C:
      d.eventMask = r.cx;
      d.handler = r.proc;
      break;
    case 0x0014: {
      // The old mask and handler are saved first because CX and proc carry both the new values in
      // and the old ones out.
      uint16_t mask = d.eventMask;
      InterruptVector old = d.handler;
      d.eventMask = r.cx;
      d.handler = r.proc;
      r.cx = mask;
      r.proc = old;
      break;
    }
    case 0x0024:
      r.bx = 0x0800;
      r.cx = 0x0400;
      break;
    default:
      break;
  }
}

}  // namespace

void moveMouse(const HostMouse& report) {
  Machine& m = machine();
  MouseDriver& d = m.mouse;
  if (!m.config().mouse) return;
  int16_t oldX = d.x, oldY = d.y;
  // The report is in cells. Limiting it before the multiplication keeps the result within 16 bits:
  // 4095 * 8 = 32760 and -4096 * 8 = -32768.
  d.x = static_cast<int16_t>(std::clamp<int>(report.x, -4096, 4095) * 8);
  d.y = static_cast<int16_t>(std::clamp<int>(report.y, -4096, 4095) * 8);
  clip(d);
  // Movement is judged by cell after clipping, so pushing against the edge of the range raises no
  // event.
  uint16_t events = (d.x / 8 != oldX / 8 || d.y / 8 != oldY / 8) ? mouseev::kMove : 0;
  uint8_t valid = d.buttonCount >= 3 ? 0x07 : 0x03;
  uint8_t now = report.buttons & valid;
  for (int i = 0; i < kButtons; ++i) {
    uint8_t bit = static_cast<uint8_t>(1 << i);
    if ((now ^ d.buttons) & bit) {
      bool down = now & bit;
      // Each button has a down bit followed by an up bit: releasing the right button (i = 1) gives
      // 1 << 4 = 10h, kRightUp.
      events |= static_cast<uint16_t>(1 << (1 + 2 * i + (down ? 0 : 1)));
      auto& count = down ? d.pressCount : d.releaseCount;
      ++count[i];
      (down ? d.pressX : d.releaseX)[i] = d.x;
      (down ? d.pressY : d.releaseY)[i] = d.y;
    }
  }
  d.buttons = now;
  // The mask decides only whether the handler is called; AX then carries all the events of the
  // report, including unmasked ones.
  if (events == 0 || !d.handler || (events & d.eventMask) == 0) return;
  ++d.eventsReported;
  Regs r;
  r.ax = events;
  r.bx = d.buttons;
  r.cx = static_cast<uint16_t>(d.x);
  r.dx = static_cast<uint16_t>(d.y);
  // The local copy keeps the handler alive if it replaces or resets itself through interrupt 33h
  // while running.
  InterruptVector handler = d.handler;
  callVector(handler, r);
}

void installMouseDriver(Machine& m) {
  Machine* mp = &m;
  m.ints.set(0x33, makeVector([mp](Regs& r) { mouseInterrupt(*mp, r); }));
}

}  // namespace lx::pc
