// The hardware cursor: position, the four cursor kinds and hiding.
//
// Kinds (start line, end line), colour / monochrome:
//   0 normal (insert)     6-7   / 11-12
//   1 overwrite           4-7   /  9-12
//   2 editor              46h-8 /  6-8    (46h: line 6 with bit 6 set)
//   3 editor              43h-9 /  4-8
#pragma once

#include <cstdint>

namespace lx {

void SetCursorPos(int x, int y);
void SetCursorKind(int kind);
// Set / clear bit 5 of the start line of the shape the BIOS records.
void HideCursor();
void ShowCursor();
// The shape word (start line high, end line low) that kind `kind` uses on this screen.
uint16_t CursorShapeOf(int kind);
// The shape the BIOS records: 0607h on a monochrome screen becomes 0B0Ch, 0067h 0607h.
void NormalizeCursorShape();

}  // namespace lx
