/*
 * Draws a message box symbol directly as screen cells. Still symbols come from a table of CP437
 * rows, while animation frames are computed row by row into a small buffer. Both go through
 * putRow, and drawShadow then adds the shadow outside the 8 x 4 area. Everything lives in
 * constants or on the stack, which keeps drawing usable from a timer tick.
 */
#include "toolkit/box_symbols.h"

#include "toolkit/colours.h"
#include "toolkit/screen.h"

namespace lx {

namespace {

struct Symbol {
  Byte attr;
  const char* rows[kSymbolHeight];
};

// Indexed by kind - 1. Each row must hold exactly kSymbolWidth characters, since putRow reads that
// many without looking for a terminator.
constexpr Symbol kSymbols[6] = {
    {0x70, {"   \xDB\xDB   ", "   \xDB\xDB   ", "   \xDF\xDF   ", "   \xDB\xDB   "}},
    {0x70, {"   \xDC\xDC   ", "  \xDF\xDB\xDB   ", "   \xDB\xDB   ", "  \xDF\xDF\xDF\xDF  "}},
    {0x70, {"  \xDC\xDF\xDF\xDC  ", "    \xDC\xDF  ", "   \xDB    ", "   \xDC    "}},
    {0x07,
     {" \xDB\xDC  \xDC\xDB ", "  \xDF\xDB\xDB\xDF  ", "  \xDC\xDB\xDB\xDC  ",
      " \xDB\xDF  \xDF\xDB "}},
    {0x07,
     {"\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3 STOP \xB3", "\xC0\xC4\xC2\xC4\xC4\xC2\xC4\xD9",
      "  \xB3  \xB3  "}},
    {0x70,
     {"\xDB\xDF\xDF\xDF\xDF\xDF\xDF\xDB", "\xDB \xDC\xDC\xDC\xDC \xDB", "\xDB \xDB  \xDB \xDB",
      "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"}},
};

constexpr Byte kAnimationAttr = 0x70;

void putRow(int x, int y, const char* text, Byte attr) {
  ScreenCharTyp cells[kSymbolWidth];
  for (int i = 0; i < kSymbolWidth; ++i) cells[i] = {static_cast<Byte>(text[i]), attr};
  WriteCells(x, y, cells, kSymbolWidth);
}

// Frame k of the animation: a box whose inner six cells fill up one by one.
void animationRow(int k, int row, char* out) {
  if (row == 0 || row == kSymbolHeight - 1) {
    out[0] = row == 0 ? '\xDA' : '\xC0';
    for (int i = 1; i < kSymbolWidth - 1; ++i) out[i] = '\xC4';
    out[kSymbolWidth - 1] = row == 0 ? '\xBF' : '\xD9';
    return;
  }
  // Cells 1 to k are solid and the others shaded: frame 0 has none filled, frame 6 all six.
  out[0] = out[kSymbolWidth - 1] = '\xB3';
  for (int i = 1; i < kSymbolWidth - 1; ++i) out[i] = i <= k ? '\xDB' : '\xB0';
}

void drawShadow(int x, int y) {
  // Keeps the window's background and sets the foreground to black, so the half blocks below blend
  // into the window.
  Byte attr = static_cast<Byte>(Colors.Window & 0xF0);
  ScreenCharTyp c{0xDC, attr};
  // A lower half block starts the shadow half a row below the symbol's top edge.
  WriteCells(x + kSymbolWidth, y, &c, 1);
  c.Zeichen = 0xDB;
  for (int row = 1; row < kSymbolHeight; ++row) WriteCells(x + kSymbolWidth, y + row, &c, 1);
  ScreenCharTyp bottom[kSymbolWidth];
  for (auto& b : bottom) b = {0xDF, attr};
  // Shifted one column right, the row also covers the corner under the right-hand shadow column.
  WriteCells(x + 1, y + kSymbolHeight, bottom, kSymbolWidth);
}

}  // namespace

void DrawBoxSymbol(int kind, int x, int y) {
  if (!IsBoxSymbol(kind)) return;
  if (kind < kFirstAnimationSymbol) {
    const Symbol& s = kSymbols[kind - 1];
    for (int row = 0; row < kSymbolHeight; ++row) putRow(x, y + row, s.rows[row], s.attr);
  } else {
    char text[kSymbolWidth];
    for (int row = 0; row < kSymbolHeight; ++row) {
      // Kind 7 gives frame 0 and kind 13 frame 6. The buffer gets no terminator, and putRow needs
      // none.
      animationRow(kind - kFirstAnimationSymbol, row, text);
      putRow(x, y + row, text, kAnimationAttr);
    }
  }
  drawShadow(x, y);
}

}  // namespace lx
