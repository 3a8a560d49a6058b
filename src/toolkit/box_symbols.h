// The symbols of message boxes: kinds 1 ... 6 (1 warning, 2 information, 3 question,
// 4 fatal error, 5 stop, 6 disk) and the seven frames 7 ... 13 of the busy animation.
// Each is 8 x 4 cells in its own attribute with a one-column shadow at its right and a
// shadow row below.
#pragma once

#include "shared/allgtyps.h"

namespace lx {

inline constexpr int kSymbolWidth = 8;
inline constexpr int kSymbolHeight = 4;
inline constexpr int kSymbolLeft = 2;  // the symbol's place inside a box
inline constexpr int kSymbolTop = 2;
inline constexpr Byte kFirstAnimationSymbol = 7;
inline constexpr Byte kLastSymbol = 13;

constexpr bool IsBoxSymbol(int kind) {
  return kind >= 1 && kind <= kLastSymbol;
}

// Draws symbol `kind` with its top-left cell at screen (x, y); other kinds draw nothing.
// Writes cells only (no allocation), so the timer hook may call it.
void DrawBoxSymbol(int kind, int x, int y);

}  // namespace lx
