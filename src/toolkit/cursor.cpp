/*
 * Sets position and shape of the hardware cursor through video interrupt 10h. Hiding and showing
 * start from the shape recorded in the BIOS data area, so the cursor lines survive without a copy
 * kept here.
 */
#include "toolkit/cursor.h"

#include "platform/pc/machine.h"
#include "toolkit/screen.h"

namespace lx {

namespace {

constexpr uint16_t kColourShapes[4] = {0x0607, 0x0407, 0x4608, 0x4309};
constexpr uint16_t kMonoShapes[4] = {0x0B0C, 0x090C, 0x0608, 0x0408};
// The start line is the high byte of the shape word, so its bit 5 is bit 13 here.
constexpr uint16_t kHiddenBit = 0x2000;

void setShape(uint16_t shape) {
  pc::Regs r;
  r.ax = 0x0100;
  r.cx = shape;
  pc::machine().interrupt(0x10, r);
}

uint16_t recordedShape() {
  return pc::machine().bios.u16(pc::bda::kCursorShape);
}

}  // namespace

void SetCursorPos(int x, int y) {
  pc::Regs r;
  r.ax = 0x0200;
  r.bx = static_cast<uint16_t>(pc::machine().bios.u8(pc::bda::kActivePage) << 8);
  // Row in the high byte, column in the low one: x = 5, y = 2 gives 0205h.
  r.dx = static_cast<uint16_t>((y & 0xFF) << 8 | (x & 0xFF));
  pc::machine().interrupt(0x10, r);
}

uint16_t CursorShapeOf(int kind) {
  // Kinds outside 0 ... 3 fall back to the normal cursor instead of indexing past the tables.
  int k = kind >= 0 && kind < 4 ? kind : 0;
  return pc::machine().videoMode() == 7 ? kMonoShapes[k] : kColourShapes[k];
}

void SetCursorKind(int kind) {
  setShape(CursorShapeOf(kind));
}

void HideCursor() {
  setShape(recordedShape() | kHiddenBit);
}

void ShowCursor() {
  setShape(static_cast<uint16_t>(recordedShape() & ~kHiddenBit));
}

void NormalizeCursorShape() {
  // This corrects just the BIOS record; no interrupt is issued, so the displayed cursor is not set
  // here.
  pc::BiosDataArea& b = pc::machine().bios;
  uint16_t shape = b.u16(pc::bda::kCursorShape);
  if (MonoScreen && shape == 0x0607)
    b.set16(pc::bda::kCursorShape, 0x0B0C);
  else if (shape == 0x0067)
    b.set16(pc::bda::kCursorShape, 0x0607);
}

}  // namespace lx
