/*
 * Draws box lines by treating each character as a set of arms, single or double, toward its four
 * neighbours. A step combines the arm it leaves by, the arm back to the previous step and the arms
 * already in the cell, writes the matching character and then moves the cursor. The previous
 * direction is kept in the core's drawing state and links one step to the next.
 */
#include "editor/line_drawing.h"

#include "editor/box_chars.h"

namespace lx::editor {

namespace {

// The arm pointing toward d.
Byte ArmToward(TDrawDir d) {
  switch (d) {
    case TDrawDir::Up:
      return kArmUp;
    case TDrawDir::Down:
      return kArmDown;
    case TDrawDir::Right:
      return kArmRight;
    case TDrawDir::Left:
      return kArmLeft;
    default:
      return 0;
  }
}

// The arm pointing back after a step toward p.
Byte ArmBack(TDrawDir p) {
  switch (p) {
    case TDrawDir::Up:
      return kArmDown;
    case TDrawDir::Down:
      return kArmUp;
    case TDrawDir::Right:
      return kArmLeft;
    case TDrawDir::Left:
      return kArmRight;
    default:
      return 0;
  }
}

// `fresh` (single-line arms) joined with the arms under the cursor.
char Joined(char existing, Byte fresh, bool doubleLines) {
  // The low four bits hold single arms and the high four double ones. Masking both for the new
  // arms lets a new arm replace an old one of either style.
  Byte positions = static_cast<Byte>(fresh | fresh << 4);
  Byte arms = doubleLines ? static_cast<Byte>(fresh << 4) : fresh;
  Byte kept = static_cast<Byte>(ArmsOf(existing) & ~positions);
  if (auto c = BoxCharOf(static_cast<Byte>(arms | kept))) return *c;
  Byte style = doubleLines ? kDoubleArms : kSingleArms;
  // No character may fit the mix: a double corner left and down over a single horizontal line
  // would keep a single right arm. Old arms of the other style are then dropped.
  if (auto c = BoxCharOf(static_cast<Byte>(arms | (kept & style)))) return *c;
  return ' ';
}

char CharAtCursor(const TEditorCore& text) {
  std::string_view line = text.Line(text.CurLine);
  size_t at = static_cast<size_t>(text.CurCol - 1);
  return at < line.size() ? line[at] : ' ';
}

bool CanMove(const TEditorCore& text, TDrawDir d) {
  switch (d) {
    case TDrawDir::Up:
      return text.CurLine > 1;
    case TDrawDir::Down:
      // The limit is the highest permitted line, not the current line count.
      return text.CurLine < text.MaxLines;
    case TDrawDir::Right:
      return text.CurCol < kTextLineMax;
    case TDrawDir::Left:
      return text.CurCol > 1;
    default:
      return false;
  }
}

}  // namespace

void ToggleLineDrawing(TEditorCore& text) {
  TLineDrawing& d = text.Drawing;
  d.On = !d.On;
  // Prev is set anew at each switch, so a new line does not connect to the last step of an earlier
  // one.
  d.Prev = IsBoxChar(CharAtCursor(text)) ? TDrawDir::OnBox : TDrawDir::None;
}

void DrawStep(TEditorCore& text, TDrawDir d) {
  // Without a previous step the line runs through the cell; started on a box character
  // it branches off that character, with no arm back.
  TDrawDir p = text.Drawing.Prev;
  if (p == TDrawDir::None) p = d;
  // Right without a previous step gives arms right and left, a horizontal line; Down after Right
  // gives down and left, an upper right corner.
  Byte fresh = ArmToward(d);
  if (ArmBack(p) != fresh) fresh = static_cast<Byte>(fresh | ArmBack(p));
  text.PutChar(text.CurLine, text.CurCol, Joined(CharAtCursor(text), fresh, text.Drawing.Double));
  text.Drawing.Prev = d;
  int line = text.CurLine, column = text.CurCol;
  switch (d) {
    case TDrawDir::Up:
      --line;
      break;
    case TDrawDir::Down:
      ++line;
      break;
    case TDrawDir::Right:
      ++column;
      break;
    default:
      --column;
      break;
  }
  text.MoveTo(line, column);
}

bool RepeatDrawStep(TEditorCore& text) {
  TLineDrawing& d = text.Drawing;
  // Stopping at a non-blank cell keeps a repeated line from running over existing text. CanMove
  // refuses None, so once cleared, Repeat stays idle until it is set again.
  if (!d.On || !CanMove(text, d.Repeat) || CharAtCursor(text) != ' ') {
    d.Repeat = TDrawDir::None;
    return false;
  }
  DrawStep(text, d.Repeat);
  return true;
}

void FinishDrawing(TEditorCore& text) {
  // After a step to the right this is the left arm, which closes the line in the cursor's cell.
  // Without a previous step it is 0 and the cell stays unchanged.
  Byte back = ArmBack(text.Drawing.Prev);
  if (back != 0) {
    text.PutChar(text.CurLine, text.CurCol, Joined(CharAtCursor(text), back, text.Drawing.Double));
  }
  text.Drawing.On = false;
}

}  // namespace lx::editor
