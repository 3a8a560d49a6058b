/*
 * Draws characters and attributes directly into a linear buffer of screen cells. InitScreen finds
 * the video memory and hooks Ctrl-Break, and DoneScreen undoes the hook. The writers share
 * DrawTarget: each hides the mouse pointer through PointerHidden and takes its cells from a
 * CellCursor, which checks every position, while ClearRect clips its corners instead. SaveScreen
 * diverts later drawing into a buffer, and the diversion lasts until DrawTarget is set again.
 */
#include "toolkit/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/machine.h"
#include "toolkit/colours.h"
#include "toolkit/cursor.h"
#include "toolkit/delay.h"
#include "toolkit/keyboard.h"
#include "toolkit/mouse.h"

namespace lx {

ScreenCharTyp* ScreenPtr = nullptr;
ScreenCharTyp* DrawTarget = nullptr;
bool MonoScreen = false;
bool TextModeOk = true;
bool BreakFlag = false;
bool CheckBreak = true;

namespace {

constexpr int kCells = kScreenColumns * kScreenRows;
pc::InterruptVector previousBreakVector;
pc::InterruptVector ourBreakVector;

ScreenCharTyp* realScreen() {
  return reinterpret_cast<ScreenCharTyp*>(pc::machine().textScreen().data());
}

// Falls back to the real screen when no target is set, so a writer called before InitScreen still
// has cells to draw into.
ScreenCharTyp* target() {
  if (!DrawTarget) DrawTarget = ScreenPtr ? ScreenPtr : realScreen();
  return DrawTarget;
}

// Hides the mouse pointer for the lifetime of one writer call.
struct PointerHidden {
  PointerHidden() { HideMouse(); }
  ~PointerHidden() { ShowMouse(); }
};

// Walks the cells from (x, y) on; cells outside the screen are skipped.
class CellCursor {
 public:
  CellCursor(int x, int y) : pos_(y * kScreenColumns + x), cells_(target()) {}
  // The position advances even when the cell is off the screen, which keeps the rest of a text in
  // its proper columns. "abcd" written at (-2, 0) shows "cd" from column 0.
  ScreenCharTyp* next() {
    int p = pos_++;
    return p >= 0 && p < kCells ? cells_ + p : nullptr;
  }

 private:
  int pos_;
  ScreenCharTyp* cells_;
};

// Keeps the background half of the attribute and takes the foreground from Colors.Hell: with Hell
// at 0Eh, 17h becomes 1Eh.
Byte highlight(Byte attr) {
  return static_cast<Byte>((attr & 0xF0) | Colors.Hell);
}

void detectVideo() {
  pc::Regs r;
  // Function 0Fh of the video BIOS returns the current mode in AL; bit 7 is masked off, so 83h
  // counts as mode 3.
  r.ax = 0x0F00;
  pc::machine().interrupt(0x10, r);
  uint8_t mode = r.al() & 0x7F;
  MonoScreen = mode == 7;
  // Modes 0 ... 3 and 7 count as text modes.
  TextModeOk = !(mode > 3 && mode != 7);
  ScreenPtr = realScreen();
  DrawTarget = ScreenPtr;
}

// Ctrl-Break only records whether breaking is allowed; the program tests BreakFlag.
void installBreakHandler() {
  pc::InterruptTable& ints = pc::machine().ints;
  // A second call must not hook again: the saved previous vector would then be this handler
  // itself, and DoneScreen could no longer put the original back.
  if (ourBreakVector && ints.get(0x1B) == ourBreakVector) return;
  ourBreakVector = pc::makeVector([](pc::Regs&) { BreakFlag = CheckBreak; });
  previousBreakVector = ints.hook(0x1B, ourBreakVector);
}

}  // namespace

void InitScreen() {
  // The order matters: MonoScreen must be known before the colours are chosen, and the final
  // colours before the blinking test looks at them.
  detectVideo();
  NormalizeCursorShape();
  if (MonoScreen) Colors = kMonoColors;
  if (NeedsBrightBackground(Colors)) SetBlinking(false);
  installBreakHandler();
  DetectKeyboard();
  CalibrateDelay();
}

void DoneScreen() {
  pc::InterruptTable& ints = pc::machine().ints;
  // The old vector is put back only while ours is still installed; if something hooked the
  // interrupt later, its vector is left in place.
  if (ourBreakVector && ints.get(0x1B) == ourBreakVector) ints.set(0x1B, previousBreakVector);
  previousBreakVector.reset();
  ourBreakVector.reset();
}

void SaveScreen(TScreen& buf) {
  PointerHidden hidden;
  // The source is the real screen even when DrawTarget already points to another buffer.
  std::memcpy(static_cast<void*>(buf.data()), ScreenPtr ? ScreenPtr : realScreen(),
              sizeof(TScreen));
  // The writers now hold a bare pointer into the caller's buffer, so `buf` must stay alive until
  // DrawTarget points elsewhere, as after DrawOnScreen.
  DrawTarget = buf[0].data();
}

void RestoreScreen(const TScreen& buf) {
  PointerHidden hidden;
  std::memcpy(static_cast<void*>(ScreenPtr ? ScreenPtr : realScreen()), buf.data(),
              sizeof(TScreen));
}

void CopyScreen(const TScreen& src, TScreen& dst) {
  if (&src != &dst) dst = src;
}

void WriteChars(int x, int y, std::string_view s) {
  PointerHidden hidden;
  CellCursor c(x, y);
  for (char ch : s)
    if (ScreenCharTyp* cell = c.next()) cell->Zeichen = static_cast<Byte>(ch);
}

// Only highlighted characters touch the attribute, and they build on the one already in the cell;
// the others keep the colours beneath them. "a~b~c" fills three cells and recolours the middle
// one.
void WriteMarked(int x, int y, std::string_view s) {
  PointerHidden hidden;
  CellCursor c(x, y);
  bool high = false;
  for (size_t i = 0; i < s.size(); ++i) {
    Byte ch = static_cast<Byte>(s[i]);
    if (ch == '~') {
      high = !high;
      continue;
    }
    if (ch == 0x00 || ch == 0x01) {
      // The prefix and its character are consumed together, which is how a literal '~' gets
      // through; a prefix at the very end of the text has nothing to escape and ends the loop.
      if (++i == s.size()) break;
      ch = static_cast<Byte>(s[i]);
    }
    if (ScreenCharTyp* cell = c.next()) {
      cell->Zeichen = ch;
      if (high) cell->Farbe = highlight(cell->Farbe);
    }
  }
}

void WriteStrAttr(int x, int y, Byte attr, std::string_view s) {
  PointerHidden hidden;
  CellCursor c(x, y);
  for (char ch : s)
    if (ScreenCharTyp* cell = c.next()) *cell = {static_cast<Byte>(ch), attr};
}

// Carries the attribute for the next cell in `current`. With attr 17h, the sequence a, 00h, 4Fh,
// b, 00h, c fills three cells in 17h, 4Fh and 17h.
void WriteAttrMarked(int x, int y, Byte attr, std::string_view s) {
  PointerHidden hidden;
  CellCursor c(x, y);
  Byte current = attr;
  bool high = false, run = false;
  for (size_t i = 0; i < s.size(); ++i) {
    Byte ch = static_cast<Byte>(s[i]);
    if (ch == '~') {
      high = !high;
      current = high ? highlight(attr) : attr;
      continue;
    }
    if (ch == 0x00) {
      // `run` tells an opening 00h, which is followed by an attribute byte, from a closing one,
      // which stands alone. Closing also switches '~' highlighting off, so the next '~' turns it
      // on.
      if (run) {
        run = high = false;
        current = attr;
      } else if (i + 1 < s.size()) {
        Byte a = static_cast<Byte>(s[++i]);
        current = a == 0xEE ? highlight(attr) : a;
        run = true;
      }
      continue;
    }
    if (ch == 0x01) {
      if (++i == s.size()) break;
      ch = static_cast<Byte>(s[i]);
    }
    if (ScreenCharTyp* cell = c.next()) *cell = {ch, current};
  }
}

void FillSpaces(int x, int y, int n) {
  PointerHidden hidden;
  CellCursor c(x, y);
  for (int i = 0; i < n; ++i)
    if (ScreenCharTyp* cell = c.next()) cell->Zeichen = ' ';
}

void FillAttr(int x, int y, Byte attr, int n) {
  PointerHidden hidden;
  CellCursor c(x, y);
  for (int i = 0; i < n; ++i)
    if (ScreenCharTyp* cell = c.next()) cell->Farbe = attr;
}

// Changes the high four attribute bits and leaves the foreground: 1Eh filled with 47h becomes 4Eh.
void FillBackground(int x, int y, Byte attr, int n) {
  PointerHidden hidden;
  CellCursor c(x, y);
  for (int i = 0; i < n; ++i)
    if (ScreenCharTyp* cell = c.next())
      cell->Farbe = static_cast<Byte>((cell->Farbe & 0x0F) | (attr & 0xF0));
}

void FillAttrKeep(int x, int y, Byte attr, int n) {
  PointerHidden hidden;
  CellCursor c(x, y);
  Byte hellFg = Colors.Hell & 0x0F;
  for (int i = 0; i < n; ++i) {
    ScreenCharTyp* cell = c.next();
    if (!cell) continue;
    // A cell counts as highlighted when its foreground equals that of Colors.Hell, and it keeps
    // that foreground on the new background. With Hell at 0Eh and attr 30h, 1Eh becomes 3Eh while
    // 17h becomes 30h.
    bool marked = (cell->Farbe & 0x0F) == hellFg;
    cell->Farbe = marked ? static_cast<Byte>((attr & 0xF0) | hellFg) : attr;
  }
}

void WriteCells(int x, int y, const ScreenCharTyp* cells, int n) {
  PointerHidden hidden;
  CellCursor c(x, y);
  for (int i = 0; i < n; ++i)
    if (ScreenCharTyp* cell = c.next()) *cell = cells[i];
}

void ClearRect(int x1, int y1, int x2, int y2, Byte attr) {
  PointerHidden hidden;
  // Clipping comes first because the loops index the cells without a further check. A rectangle
  // wholly outside ends up with a lower bound above its upper one and draws nothing.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenColumns - 1);
  y2 = std::min(y2, kScreenRows - 1);
  ScreenCharTyp* cells = target();
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) cells[y * kScreenColumns + x] = {' ', attr};
}

void ClearScreen(Byte attr) {
  ClearRect(0, 0, kScreenColumns - 1, kScreenRows - 1, attr);
}

ScreenCharTyp CellAt(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenColumns || y >= kScreenRows) return {};
  return target()[y * kScreenColumns + x];
}

}  // namespace lx
