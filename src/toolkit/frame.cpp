/*
 * Draws frames straight into the text screen and keeps what they cover in a FrameBlock, together
 * with the cursor and the cascade position. The blocks form a stack linked by above and below.
 * OpenFrame saves before it draws and CloseFrame writes the saved cells back, so overlapping
 * frames have to be closed from the top down. SwapAllFrames shows the screen beneath the frames
 * and brings them back, with swapped telling which picture is visible. The mouse pointer is hidden
 * while cells are copied or drawn.
 */
#include "toolkit/frame.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/pc/machine.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace lx {

TPoint CascadePos;
bool DoubleFrameOnce = false;

namespace {

FrameBlock* top = nullptr;
bool swapped = false;

ScreenCharTyp* cells() {
  // The text screen is the default only while no other DrawTarget has been set.
  if (!DrawTarget) DrawTarget = reinterpret_cast<ScreenCharTyp*>(pc::machine().textScreen().data());
  return DrawTarget;
}

ScreenCharTyp& cellAt(int x, int y) {
  return cells()[y * kScreenColumns + x];
}

struct CursorState {
  int x, y;
  uint16_t shape;
};

CursorState readCursor() {
  pc::Regs r;
  r.ax = 0x0300;
  // The BIOS expects the display page in BH, the high byte of BX.
  r.bx = static_cast<uint16_t>(pc::machine().bios.u8(pc::bda::kActivePage) << 8);
  pc::machine().interrupt(0x10, r);
  return {r.dl(), r.dh(), r.cx};
}

void setCursorShape(uint16_t shape) {
  pc::Regs r;
  r.ax = 0x0100;
  r.cx = shape;
  pc::machine().interrupt(0x10, r);
}

void setCursorPos(int x, int y) {
  pc::Regs r;
  r.ax = 0x0200;
  r.bx = static_cast<uint16_t>(pc::machine().bios.u8(pc::bda::kActivePage) << 8);
  // The row goes into the high byte and the column into the low one: x = 5, y = 2 gives 0x0205.
  r.dx = static_cast<uint16_t>((y & 0xFF) << 8 | (x & 0xFF));
  pc::machine().interrupt(0x10, r);
}

// Calls fn(x, y) for every shadow cell: the right strip row by row, then the bottom strip.
template <typename Fn>
void forEachShadowCell(const FrameBlock& b, Fn fn) {
  // The right strip includes the lower corner, and the bottom strip ends before it, so no cell is
  // visited twice. A frame of height 5 with a bottom shadow has 5 rows here, y + 1 to y + 5.
  // shadowAttrs is filled and read in this order, which must not differ between calls.
  int rightRows = b.height - 1 + b.shadowHeight;
  for (int row = 0; row < rightRows; ++row)
    for (int col = 0; col < b.shadowWidth; ++col) fn(b.x + b.width + col, b.y + 1 + row);
  if (b.shadowHeight)
    for (int x = b.x + 2; x < b.x + b.width; ++x) fn(x, b.y + b.height);
}

// Exchanges the block's saved cells with the screen.
void exchange(FrameBlock& b) {
  size_t i = 0;
  for (int row = 0; row < b.height; ++row)
    for (int col = 0; col < b.width; ++col) std::swap(cellAt(b.x + col, b.y + row), b.cells[i++]);
  i = 0;
  // Shadow cells keep their characters; only the colour is exchanged, because the text under a
  // shadow stays readable.
  forEachShadowCell(b, [&](int x, int y) { std::swap(cellAt(x, y).Farbe, b.shadowAttrs[i++]); });
}

struct PointerHidden {
  // These objects nest: OpenFrame still holds one while DrawFrameLines creates another, giving
  // paired HideMouse and ShowMouse calls.
  PointerHidden() { HideMouse(); }
  ~PointerHidden() { ShowMouse(); }
};

}  // namespace

int ShadowWidthAt(int x, int width) {
  if (MonoScreen) return 0;
  // On 80 columns, a frame at x = 60 with width 19 leaves room for a shadow of 1 column, and one
  // that reaches the edge gets none.
  return std::clamp(kScreenColumns - (x + width), 0, 2);
}

int ShadowHeightAt(int y, int height) {
  if (MonoScreen) return 0;
  return y + height < kScreenRows ? 1 : 0;
}

FrameBlock* OpenFrame(int x, int y, int width, int height, Byte attr) {
  PointerHidden hidden;
  auto* b = new FrameBlock;
  // The size is limited before the position, whose upper bound is computed from it and would
  // otherwise turn negative. Two columns and two rows are the least that hold the corners.
  b->width = std::clamp(width, 2, kScreenColumns);
  b->height = std::clamp(height, 2, kScreenRows);
  b->x = std::clamp(x, 0, kScreenColumns - b->width);
  b->y = std::clamp(y, 0, kScreenRows - b->height);
  b->shadowWidth = ShadowWidthAt(b->x, b->width);
  b->shadowHeight = ShadowHeightAt(b->y, b->height);
  b->cascade = CascadePos;
  CursorState c = readCursor();
  b->cursorX = c.x;
  b->cursorY = c.y;
  b->cursorShape = c.shape;
  b->cells.reserve(static_cast<size_t>(b->width * b->height));
  for (int row = 0; row < b->height; ++row) {
    const ScreenCharTyp* line = &cellAt(b->x, b->y + row);
    b->cells.insert(b->cells.end(), line, line + b->width);
  }
  forEachShadowCell(*b, [&](int sx, int sy) {
    ScreenCharTyp& cell = cellAt(sx, sy);
    // The old colour has to be stored before the shadow colour overwrites it.
    b->shadowAttrs.push_back(cell.Farbe);
    cell.Farbe = kShadowAttr;
  });
  b->below = top;
  if (top) top->above = b;
  top = b;
  b->doubleLines = DoubleFrameOnce;
  // The request for double lines holds for one frame only.
  DoubleFrameOnce = false;
  DrawFrameLines(*b, attr);
  // In a BIOS cursor shape this bit hides the cursor. The block keeps the shape without it, so
  // CloseFrame makes a cursor visible again that was visible before.
  setCursorShape(static_cast<uint16_t>(c.shape | 0x2000));
  return b;
}

void DrawFrameLines(const FrameBlock& b, Byte attr) {
  PointerHidden hidden;
  const char* f = b.doubleLines ? kDoubleFrame : kSingleFrame;
  auto put = [&](int x, int y, char ch) { cellAt(x, y) = {static_cast<Byte>(ch), attr}; };
  int right = b.x + b.width - 1, bottom = b.y + b.height - 1;
  put(b.x, b.y, f[0]);
  put(right, b.y, f[2]);
  put(b.x, bottom, f[4]);
  put(right, bottom, f[6]);
  for (int x = b.x + 1; x < right; ++x) {
    put(x, b.y, f[1]);
    put(x, bottom, f[5]);
  }
  for (int y = b.y + 1; y < bottom; ++y) {
    put(b.x, y, f[3]);
    put(right, y, f[3]);
  }
}

void CloseFrame(FrameBlock* b) {
  if (!b) return;
  // While swapped, the blocks hold the frames' own picture instead of the background. Swapping
  // back first makes b->cells the covered screen again.
  if (swapped) SwapAllFrames();
  PointerHidden hidden;
  for (int row = 0; row < b->height; ++row)
    std::memcpy(static_cast<void*>(&cellAt(b->x, b->y + row)),
                &b->cells[static_cast<size_t>(row * b->width)],
                static_cast<size_t>(b->width) * sizeof(ScreenCharTyp));
  size_t i = 0;
  forEachShadowCell(*b, [&](int x, int y) { cellAt(x, y).Farbe = b->shadowAttrs[i++]; });
  setCursorPos(b->cursorX, b->cursorY);
  setCursorShape(b->cursorShape);
  CascadePos = b->cascade;
  // Unlinking works at any place in the stack. b is deleted below, so callers must drop their
  // pointer.
  if (b->above) b->above->below = b->below;
  if (b->below) b->below->above = b->above;
  if (top == b) top = b->below;
  delete b;
}

void CloseFrame() {
  CloseFrame(top);
}

void SwapAllFrames() {
  PointerHidden hidden;
  if (!swapped) {
    // Frames are taken off from the top down and put back from the bottom up. An upper frame's
    // saved cells may contain part of a lower one, so another order would leave pieces of frames
    // on the screen.
    for (FrameBlock* b = top; b; b = b->below) exchange(*b);
  } else {
    FrameBlock* b = top;
    while (b && b->below) b = b->below;
    for (; b; b = b->above) exchange(*b);
  }
  swapped = !swapped;
}

bool FramesSwapped() {
  return swapped;
}

FrameBlock* TopFrame() {
  return top;
}

FrameBlock* BottomFrame() {
  FrameBlock* b = top;
  while (b && b->below) b = b->below;
  return b;
}

int FrameCount() {
  int n = 0;
  for (FrameBlock* b = top; b; b = b->below) ++n;
  return n;
}

}  // namespace lx
