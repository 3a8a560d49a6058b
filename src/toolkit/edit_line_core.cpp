/*
 * Every key passes through HandleKey, which settles Esc and Enter first, clears the flags that
 * last for one key, and then hands the rest to small helpers. The text, the cursor and the first
 * shown position change together: stepLeft, stepRight and MoveCursor scroll the window so that the
 * cursor column stays in 0 ... Width. Start has to supply the starting text before Undo can bring
 * back anything but an empty line. Nothing here draws; the owner reads Visible and CursorColumn
 * after a key.
 */
#include "toolkit/edit_line_core.h"

#include <algorithm>

#include "shared/strings.h"

namespace lx {

namespace {

constexpr int kMaxWidth = 80;
constexpr std::string_view kNumericChars = "$+-.0123456789";

CharSet allowedFor(Word flags) {
  CharSet set;
  if (flags & el_Numeric) {
    for (char c : kNumericChars) set.set(static_cast<Byte>(c));
  } else {
    set.set();
    // Without the numeric filter every code but 0 may be typed.
    set.reset(0);
  }
  return set;
}

}  // namespace

bool IsWordDelimiter(char c) {
  switch (c) {
    case ' ':
    case '!':
    case '"':
    case '#':
    case '$':
    case '%':
    case '&':
    case '(':
    case ')':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '>':
    case '?':
      return true;
    default:
      return false;
  }
}

TEditCore::TEditCore(Word flags, int width, int maxLen)
    : Flags(flags),
      AllowedChars(allowedFor(flags)),
      Width(std::clamp(width, 1, kMaxWidth)),
      MaxLen(std::clamp(maxLen, 1, kMaxEditLen)) {
  // Compares the clamped values: width 100 with maxLen 90 becomes 80 and 90, so the line is marked
  // as scrolling even if the caller did not ask for it.
  if (MaxLen > Width) Flags |= el_Scrolls;
}

void TEditCore::Start(std::string_view s) {
  start_ = s.substr(0, static_cast<size_t>(MaxLen));
  Undo();
}

void TEditCore::SetText(std::string_view s) {
  text_ = s.substr(0, static_cast<size_t>(MaxLen));
  CursorPos = FirstShown = 1;
}

void TEditCore::Undo() {
  SetText(start_);
}

String TEditCore::Visible() const {
  std::string_view t = text_;
  size_t from = std::min(static_cast<size_t>(FirstShown - 1), t.size());
  return Pad(t.substr(from, static_cast<size_t>(Width)), static_cast<size_t>(Width));
}

void TEditCore::beep() {
  if (OnBeep) OnBeep();
}

void TEditCore::hitEnd() {
  if (!(Flags & el_NoEndBeep)) beep();
  // The flag stays up until the next key, because HandleKey clears it before it dispatches.
  Flags |= el_HitEnd;
}

void TEditCore::stepLeft() {
  --CursorPos;
  if (CursorPos < FirstShown) FirstShown = CursorPos;
}

void TEditCore::stepRight() {
  ++CursorPos;
  // With Width 10 and FirstShown 1, position 11 (column 10) still fits; position 12 moves
  // FirstShown to 2.
  if (CursorPos - FirstShown > Width) FirstShown = CursorPos - Width;
}

void TEditCore::MoveCursor(int pos) {
  CursorPos = std::clamp(pos, 1, Length() + 1);
  if (CursorPos < FirstShown) FirstShown = CursorPos;
  if (CursorPos - FirstShown > Width) FirstShown = CursorPos - Width;
}

// Skips the rest of the word, then the delimiters after it: in "ab, cd" the cursor goes from 1 to
// 5, the "c".
void TEditCore::wordRight() {
  if (CursorPos > Length()) return;
  while (CursorPos <= Length() && !IsWordDelimiter(text_[CursorPos - 1])) stepRight();
  while (CursorPos <= Length() && IsWordDelimiter(text_[CursorPos - 1])) stepRight();
}

void TEditCore::wordLeft() {
  if (CursorPos <= 1) return;
  stepLeft();
  while (CursorPos > 1 && IsWordDelimiter(text_[CursorPos - 2])) stepLeft();
  while (CursorPos > 1 && !IsWordDelimiter(text_[CursorPos - 2])) stepLeft();
}

void TEditCore::insertAt(int pos, char c) {
  String r(std::string_view(text_).substr(0, static_cast<size_t>(pos - 1)));
  r.push_back(c);
  r.append(std::string_view(text_).substr(static_cast<size_t>(pos - 1)));
  text_ = r;
}

void TEditCore::erase(int pos, int n) {
  std::string_view t = text_;
  String r(t.substr(0, static_cast<size_t>(pos - 1)));
  // Capping the start at the text size keeps substr from throwing when the range reaches past the
  // end.
  r.append(t.substr(std::min(t.size(), static_cast<size_t>(pos - 1 + n))));
  text_ = r;
}

// The filter sees the upper-cased character, and the old text is dropped only after the character
// has passed it, so a refused key leaves a replaceable text untouched.
void TEditCore::typeChar(char c, bool replaceAll) {
  if (Flags & el_Upper) c = UpperASM(c);
  if (!AllowedChars.test(static_cast<Byte>(c))) {
    beep();
    return;
  }
  if (replaceAll) SetText({});
  if (insert_) {
    if (Length() >= MaxLen) {
      beep();
      return;
    }
    insertAt(CursorPos, c);
  } else if (CursorPos <= Length()) {
    text_[static_cast<size_t>(CursorPos - 1)] = c;
  } else if (Length() < MaxLen) {
    text_.push_back(c);
  } else {
    beep();
    return;
  }
  stepRight();
}

void TEditCore::backspace() {
  if (CursorPos <= 1) {
    beep();
    return;
  }
  if (insert_)
    erase(CursorPos - 1, 1);
  else
    text_[static_cast<size_t>(CursorPos - 2)] = ' ';
  stepLeft();
}

void TEditCore::insertKey() {
  if (!(Flags & el_FixedLayout)) {
    insert_ = !insert_;
  } else if (Length() >= MaxLen) {
    beep();
  } else {
    // The cursor does not move, so it then stands on the new space.
    insertAt(CursorPos, ' ');
  }
}

bool TEditCore::HandleKey(Word key) {
  if (key == KESC) {
    if (Flags & el_EscRestores) Undo();
    return false;
  }
  if (key == KRet) return false;
  bool replaceAll = (Flags & el_ReplaceFirst) != 0;
  // A cursor key also uses up el_ReplaceFirst: after Home, the next typed character is inserted
  // into the text instead of replacing it. Esc and Enter return earlier and leave both flags as
  // they are.
  Flags &= static_cast<Word>(~(el_ReplaceFirst | el_HitEnd));
  switch (key) {
    case AltY:
      Undo();
      return true;
    case KHome:
      CursorPos = FirstShown = 1;
      return true;
    case KEnd:
      MoveCursor(Length() + 1);
      return true;
    case KLeft:
      if (CursorPos <= 1)
        hitEnd();
      else
        stepLeft();
      return true;
    case KRight:
      if (CursorPos > Length())
        hitEnd();
      else
        stepRight();
      return true;
    case CtrlLeft:
      wordLeft();
      return true;
    case CtrlRight:
      wordRight();
      return true;
    case KIns:
      insertKey();
      return true;
    case KDel:
      if (CursorPos <= Length()) erase(CursorPos, 1);
      return true;
    case BckSp:
      backspace();
      return true;
    case CtrlBS:
      // Drops everything from the cursor on: with the cursor at 4, "abcdef" becomes "abc" and the
      // cursor stands just past its end.
      text_.setLength(static_cast<size_t>(CursorPos - 1));
      return true;
    default:
      break;
  }
  char c = static_cast<char>(charOf(key));
  if (static_cast<Byte>(c) < 0x20) return false;
  typeChar(c, replaceAll);
  return true;
}

}  // namespace lx
