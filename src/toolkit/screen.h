// The text screen: 80 x 25 cells of character then attribute. Every writer draws into
// DrawTarget (normally the real screen, ScreenPtr; an off-screen copy while a whole screen
// is composed) directly, never through the BIOS, in one pass per call, with the mouse
// pointer hidden once around the call.
//
// Positions are 0-based columns and rows of the screen; a view adds its own origin before
// calling. Cells are addressed linearly (a text running past column 79 continues on the
// next row, as in video memory); cells outside the 2000 of the screen are not written.
//
// Markup of WriteMarked / WriteAttrMarked:
//   '~'            highlight on / off: attribute (attr and F0h) or Colors.Hell
//   00h a          (WriteAttrMarked) a run in attribute a (EEh: the highlight attribute)
//                  until the next 00h; (WriteMarked) 00h c writes c literally
//   01h c          writes c literally
// Markup bytes occupy no cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "shared/allgtyps.h"

namespace lx {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

extern ScreenCharTyp* ScreenPtr;   // the real text screen
extern ScreenCharTyp* DrawTarget;  // where the writers draw
extern bool MonoScreen;            // the adapter is in mode 7
extern bool TextModeOk;            // false in a graphics mode
extern bool BreakFlag;             // set by the Ctrl-Break handler
extern bool CheckBreak;            // whether Ctrl-Break may stop the program

// Detects the video mode, sets ScreenPtr and DrawTarget, normalises the recorded cursor
// shape, applies the monochrome colours when MonoScreen, switches blinking off when the
// colours need bright backgrounds, installs the Ctrl-Break handler, measures DelayLoops.
void InitScreen();
// Puts back the Ctrl-Break vector that InitScreen replaced.
void DoneScreen();

// Copies the 4000 screen bytes into buf and makes buf the DrawTarget.
void SaveScreen(TScreen& buf);
// Copies buf to the real screen (DrawTarget is left as it is).
void RestoreScreen(const TScreen& buf);
void CopyScreen(const TScreen& src, TScreen& dst);
// Draws on the real screen again.
inline void DrawOnScreen() {
  DrawTarget = ScreenPtr;
}

void WriteChars(int x, int y, std::string_view s);
void WriteMarked(int x, int y, std::string_view s);
void WriteStrAttr(int x, int y, Byte attr, std::string_view s);
void WriteAttrMarked(int x, int y, Byte attr, std::string_view s);
void FillSpaces(int x, int y, int n);
void FillAttr(int x, int y, Byte attr, int n);
void FillBackground(int x, int y, Byte attr, int n);
void FillAttrKeep(int x, int y, Byte attr, int n);
void WriteCells(int x, int y, const ScreenCharTyp* cells, int n);
// Spaces in `attr` over the rectangle from (x1, y1) to (x2, y2), both corners included.
void ClearRect(int x1, int y1, int x2, int y2, Byte attr);
// The whole screen as spaces in `attr`.
void ClearScreen(Byte attr = 0x07);

// The cell at (x, y) of DrawTarget (a blank cell outside the screen).
ScreenCharTyp CellAt(int x, int y);

}  // namespace lx
