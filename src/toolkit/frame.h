// Frames and shadows with their save blocks. Opening a frame saves the cells under the
// window and its shadow in a block on a stack (most recent on top), dims the shadow
// (attribute 08h, characters stay) and draws the frame; closing puts the saved cells, the
// cursor and the cascade position back. Each costs one copy of the rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "shared/allgtyps.h"
#include "toolkit/visual.h"

namespace lx {

inline constexpr Byte kShadowAttr = 0x08;

struct FrameBlock {
  int x = 0, y = 0;           // the window's top-left cell on the screen
  int width = 0, height = 0;  // the window without its shadow
  int shadowWidth = 0;        // 0 ... 2 columns at the right
  int shadowHeight = 0;       // 0 ... 1 row below
  bool doubleLines = false;
  TPoint cascade;  // CascadePos before the window opened
  int cursorX = 0, cursorY = 0;
  uint16_t cursorShape = 0;
  FrameBlock* below = nullptr;
  FrameBlock* above = nullptr;
  // The window's cells row by row, then the attributes of the shadow cells (the right
  // strip row by row, then the bottom strip).
  std::vector<ScreenCharTyp> cells;
  std::vector<Byte> shadowAttrs;
};

// Where the next cascading window opens.
extern TPoint CascadePos;
// When set, the next frame is drawn with double lines and the flag is cleared.
extern bool DoubleFrameOnce;

inline constexpr char kSingleFrame[] = "\xDA\xC4\xBF\xB3\xC0\xC4\xD9";
inline constexpr char kDoubleFrame[] = "\xC9\xCD\xBB\xBA\xC8\xCD\xBC";

// Shadow sizes for a window at column x, row y of the given size.
int ShadowWidthAt(int x, int width);
int ShadowHeightAt(int y, int height);

// Saves the area and its shadow, draws shadow and frame in `attr`, saves and hides the
// cursor. The rectangle is cut to the screen. Returns the new top block.
FrameBlock* OpenFrame(int x, int y, int width, int height, Byte attr);
// Draws the frame lines of an open block again (after the interior was overwritten).
void DrawFrameLines(const FrameBlock& block, Byte attr);
// Restores `block` (normally the top one), the cursor and the cascade position, unlinks
// and frees it. Nil does nothing.
void CloseFrame(FrameBlock* block);
// Closes the most recent frame.
void CloseFrame();
// Exchanges every saved area with the screen; a second call undoes the first.
void SwapAllFrames();
bool FramesSwapped();

FrameBlock* TopFrame();
FrameBlock* BottomFrame();
int FrameCount();

}  // namespace lx
