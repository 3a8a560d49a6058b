/*
 * Translates BIOS attributes into pens and pens into SGR sequences. penFor and monoPenFor yield a
 * Pen without touching the terminal; appendPenChange then compares two pens and appends codes for
 * the differences only.
 */
#include "platform/terminal/pen.h"

namespace lx::term {

// Attribute 0x1E has foreground 14, which becomes 11, and background 1, which becomes 4. With 16
// colours that is SGR 93 and 44; with 8 it is bold with 33 and 44.
Pen penFor(uint8_t attr, bool blinkEnabled, ColorDepth depth) {
  Pen pen;
  uint8_t fg = terminalColor(attr & 0x0F);
  uint8_t bg = terminalColor((attr >> 4) & 0x07);
  bool bit7 = (attr & 0x80) != 0;
  if (blinkEnabled) {
    pen.blink = bit7;
  } else if (bit7 && depth == ColorDepth::k16) {
    bg |= 8;
  }
  if (depth == ColorDepth::k8) {
    pen.bold = (fg & 8) != 0;
    fg &= 7;
  }
  pen.fg = fg;
  pen.bg = bg;
  return pen;
}

Pen monoPenFor(uint8_t attr, bool blinkEnabled, ColorDepth depth) {
  Pen pen;
  bool bright = (attr & 0x08) != 0;
  uint8_t grey = bright && depth == ColorDepth::k16 ? 15 : 7;
  pen.bold = bright && depth == ColorDepth::k8;
  pen.blink = blinkEnabled && (attr & 0x80) != 0;
  // The mask leaves out brightness and blink, so 0x78 is still reverse and 0x08 still invisible.
  switch (attr & 0x77) {
    case 0x70:
      pen.fg = 0;
      pen.bg = 7;
      pen.bold = false;
      break;
    case 0x00:
      pen.fg = 0;
      pen.bg = 0;
      pen.bold = false;
      break;
    default:
      pen.fg = grey;
      pen.bg = 0;
      pen.underline = (attr & 0x07) == 0x01;
      break;
  }
  return pen;
}

namespace {

void addParam(std::string& params, unsigned value) {
  if (!params.empty()) params.push_back(';');
  params += std::to_string(value);
}

unsigned fgCode(uint8_t c) {
  return c < 8 ? 30u + c : 90u + (c - 8u);
}
unsigned bgCode(uint8_t c) {
  return c < 8 ? 40u + c : 100u + (c - 8u);
}

}  // namespace

void appendPenChange(std::string& out, const Pen& from, bool fromKnown, const Pen& to) {
  if (fromKnown && from == to) return;
  std::string params;
  Pen base = from;
  if (!fromKnown) {
    params = "0";
    // 0xFF equals no colour, so both colours are sent after the reset: the default pen gives
    // 0;37;40.
    base = Pen{0xFF, 0xFF, false, false, false};
  }
  if (base.bold != to.bold) addParam(params, to.bold ? 1 : 22);
  if (base.blink != to.blink) addParam(params, to.blink ? 5 : 25);
  if (base.underline != to.underline) addParam(params, to.underline ? 4 : 24);
  if (base.fg != to.fg) addParam(params, fgCode(to.fg));
  if (base.bg != to.bg) addParam(params, bgCode(to.bg));
  out += "\x1b[";
  out += params;
  out.push_back('m');
}

}  // namespace lx::term
