/*
 * Determines the display adapter from the BIOS answers and switches blinking by the means that
 * adapter has.
 */
#include "toolkit/colours.h"

#include "platform/pc/machine.h"

namespace lx {

TExtColors Colors = kStartColors;

namespace {

constexpr uint16_t kMonoModeControl = 0x3B8;

}  // namespace

int AdapterClass() {
  pc::Machine& m = pc::machine();
  pc::Regs r;
  r.ax = 0x1100;  // INT 11h: equipment word
  m.interrupt(0x11, r);
  if ((r.ax & 0x30) != 0x20) return 0;
  r = {};
  r.ax = 0x1A00;
  m.interrupt(0x10, r);
  // A BIOS that knows this function answers 1Ah in AL; otherwise the next query tells EGA from
  // CGA.
  if (r.al() == 0x1A) return 3;
  r = {};
  r.ax = 0x1200;
  r.bx = 0x0010;
  m.interrupt(0x10, r);
  // BL still holding 10h means the call was not answered, which leaves class 1.
  return r.bl() != 0x10 ? 2 : 1;
}

void SetBlinking(bool on) {
  switch (AdapterClass()) {
    case 0:
      // The two values differ in bit 5 (20h), the blink enable of the mode control port.
      pc::machine().out(kMonoModeControl, on ? 0x29 : 0x09);
      break;
    case 2:
    case 3: {
      pc::Regs r;
      r.ax = 0x1003;
      r.bx = on ? 1 : 0;
      pc::machine().interrupt(0x10, r);
      break;
    }
    default:
      break;
  }
}

bool NeedsBrightBackground(const TExtColors& c) {
  return ((c.WinHead | c.Window | c.AuswFarbe | c.Hell | c.HellWin) & 0x80) != 0;
}

}  // namespace lx
