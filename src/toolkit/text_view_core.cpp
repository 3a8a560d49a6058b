/*
 * Edits a text held as a vector of lines that never becomes empty. Edits end in SetLine,
 * InsertLine, DeleteLine or Clear, which report real changes through NoteChange. Key handlers may
 * leave the cursor out of range or outside the window, because HandleKey finishes with
 * FollowCursor, which corrects both. FollowCursor also takes the copy that RestoreLine puts back.
 */
#include "toolkit/text_view_core.h"

#include <algorithm>

#include "toolkit/edit_line_core.h"

namespace lx {

namespace {

constexpr int kMaxWidth = 80;
constexpr int kMaxHeight = 25;
constexpr int kMaxLineCount = 65535;
constexpr size_t kLineReserve = 20;

}  // namespace

// A 0xF0 with scan code 0 still counts as typed.
bool IsTypedKey(Word key) {
  Byte c = charOf(key);
  return c >= 0x20 && key != CtrlBS && !(c == 0xF0 && scanOf(key) != 0);
}

TTextCore::TTextCore(int width, int height, int maxLines)
    : Width(std::clamp(width, 1, kMaxWidth)),
      Height(std::clamp(height, 1, kMaxHeight)),
      MaxLines(std::clamp(maxLines, 1, kMaxLineCount)) {
  lines_.reserve(kLineReserve);
  lines_.emplace_back();
  FollowCursor();
}

const String& TTextCore::Line(int n) const {
  static const String empty;
  return n >= 1 && n <= LineCount() ? lines_[static_cast<size_t>(n - 1)] : empty;
}

void TTextCore::SetLine(int n, std::string_view s) {
  if (n < 1 || n > LineCount()) return;
  String& line = lines_[static_cast<size_t>(n - 1)];
  // An unchanged text leaves Modified and ChangeCount alone, for example RestoreLine on an
  // untouched line.
  if (std::string_view(line) == s.substr(0, kTextLineMax)) return;
  line = s;
  NoteChange();
}

bool TTextCore::InsertLine(int after, std::string_view s) {
  if (LineCount() >= MaxLines || after < 0 || after > LineCount()) return false;
  lines_.insert(lines_.begin() + after, String(s));
  if (after < copyLine_) ++copyLine_;
  NoteChange();
  return true;
}

void TTextCore::DeleteLine(int n) {
  if (n < 1 || n > LineCount()) return;
  if (LineCount() == 1) {
    SetLine(1, "");
    return;
  }
  lines_.erase(lines_.begin() + (n - 1));
  if (n == copyLine_) {
    // 0 matches no line, so the next FollowCursor takes a fresh copy.
    copyLine_ = 0;
  } else if (n < copyLine_) {
    --copyLine_;
  }
  NoteChange();
  if (CurLine > LineCount()) CurLine = LineCount();
}

void TTextCore::Clear() {
  lines_.assign(1, String());
  CurLine = CurCol = TopLine = LeftColumn = 1;
  copyLine_ = 0;  // the copy is taken when the cursor next moves or a key comes
  NoteChange();
}

void TTextCore::NoteChange() {
  Modified = true;
  ++ChangeCount;
}

void TTextCore::Beep() {
  if (OnBeep) OnBeep();
}

void TTextCore::MoveTo(int line, int column) {
  CurCol = std::clamp(column, 1, kTextLineMax);
  line = std::clamp(line, 1, MaxLines);
  // Empty lines reached by the cursor are no change of the text.
  while (LineCount() < line) lines_.emplace_back();
  CurLine = line;
  FollowCursor();
}

void TTextCore::FollowCursor() {
  CurLine = std::clamp(CurLine, 1, LineCount());
  CurCol = std::clamp(CurCol, 1, kTextLineMax);
  if (CurLine < TopLine) TopLine = CurLine;
  if (CurLine >= TopLine + Height) TopLine = CurLine - Height + 1;
  if (CurCol < LeftColumn) LeftColumn = CurCol;
  if (CurCol >= LeftColumn + Width) LeftColumn = CurCol - Width + 1;
  if (copyLine_ != CurLine) {
    copyLine_ = CurLine;
    copy_ = Line(CurLine);
  }
}

String TTextCore::PaddedToCursor() const {
  String s = Line(CurLine);
  if (static_cast<int>(s.size()) < CurCol - 1) s.append(static_cast<size_t>(CurCol - 1) - s.size(), ' ');
  return s;
}

void TTextCore::DeleteToLineEnd() {
  // A copy, because SetLine would otherwise assign the line from a view into its own text.
  const String line = Line(CurLine);
  if (static_cast<size_t>(CurCol) <= line.size())
    SetLine(CurLine, std::string_view(line).substr(0, static_cast<size_t>(CurCol - 1)));
}

void TTextCore::RestoreLine() {
  SetLine(CurLine, copy_);
  FollowCursor();
}

bool TTextCore::TypeChar(char c) {
  String s = PaddedToCursor();
  size_t at = static_cast<size_t>(CurCol - 1);
  std::string text(s);
  // Overwriting at or past the end appends. "ab" with CurCol 5 is padded to four characters, and
  // the new one is inserted at index 4.
  if (InsertMode || at >= text.size()) {
    if (text.size() >= static_cast<size_t>(kTextLineMax) || CurCol >= kTextLineMax + 1) {
      Beep();
      return false;
    }
    text.insert(at, 1, c);
  } else {
    text[at] = c;
  }
  SetLine(CurLine, text);
  // At column 255 the cursor stays, so overwrite mode keeps replacing the last character, while
  // insert mode beeps once the line is full.
  if (CurCol < kTextLineMax) ++CurCol;
  FollowCursor();
  return true;
}

// Steps left over delimiters, then to the start of the word before them. In "ab cd", with the
// blank as delimiter, column 6 leads to 4 and column 4 to 1.
void TTextCore::wordLeft() {
  const String& s = Line(CurLine);
  int pos = std::min(CurCol, static_cast<int>(s.size()) + 1);
  if (pos <= 1) {
    CurCol = 1;
    return;
  }
  --pos;
  while (pos > 1 && IsWordDelimiter(s[static_cast<size_t>(pos - 1)])) --pos;
  while (pos > 1 && !IsWordDelimiter(s[static_cast<size_t>(pos - 2)])) --pos;
  CurCol = pos;
}

void TTextCore::wordRight() {
  const String& s = Line(CurLine);
  int len = static_cast<int>(s.size());
  if (CurCol > len) return;
  int pos = CurCol;
  while (pos <= len && !IsWordDelimiter(s[static_cast<size_t>(pos - 1)])) ++pos;
  while (pos <= len && IsWordDelimiter(s[static_cast<size_t>(pos - 1)])) ++pos;
  CurCol = std::min(pos, kTextLineMax);
}

void TTextCore::deleteChar() {
  std::string text(Line(CurLine));
  if (static_cast<size_t>(CurCol) > text.size()) return;
  text.erase(static_cast<size_t>(CurCol - 1), 1);
  SetLine(CurLine, text);
}

// Right of the line's end only the cursor moves. From column 3 of "abc", insert mode leaves "ac"
// and overwrite mode "a c".
void TTextCore::backspace() {
  if (CurCol == 1) {
    Beep();
    return;
  }
  --CurCol;
  std::string text(Line(CurLine));
  size_t at = static_cast<size_t>(CurCol - 1);
  if (at >= text.size()) return;
  if (InsertMode) {
    text.erase(at, 1);
  } else {
    text[at] = ' ';
  }
  SetLine(CurLine, text);
}

// Moves the window before the cursor, so the cursor keeps its row: with Height 10, TopLine 1 and
// CurLine 4 become 11 and 14. Paging down can append empty lines through MoveTo.
void TTextCore::page(int direction) {
  int line = CurLine + direction * Height;
  if (line < 1) line = 1;
  TopLine = std::max(1, TopLine + direction * Height);
  MoveTo(line, CurCol);
}

bool TTextCore::HandleKey(Word key) {
  switch (key) {
    case KLeft:
      if (CurCol > 1) {
        --CurCol;
      } else {
        Beep();
      }
      break;
    case KRight:
      if (CurCol < kTextLineMax) {
        ++CurCol;
      } else {
        Beep();
      }
      break;
    case KUp:
      if (CurLine > 1) {
        --CurLine;
      } else {
        Beep();
      }
      break;
    case KDn:
      if (CurLine < MaxLines) {
        MoveTo(CurLine + 1, CurCol);
      } else {
        Beep();
      }
      break;
    case KHome:
      CurCol = 1;
      break;
    case KEnd:
      // A full line gives 256 here; FollowCursor brings it back to 255.
      CurCol = static_cast<int>(Line(CurLine).size()) + 1;
      break;
    case CtrlLeft:
      wordLeft();
      break;
    case CtrlRight:
      wordRight();
      break;
    case KPgUp:
      page(-1);
      break;
    case KPgdn:
      page(1);
      break;
    case KIns:
      InsertMode = !InsertMode;
      break;
    case KDel:
      deleteChar();
      break;
    case BckSp:
      backspace();
      break;
    case CtrlBS:
      DeleteToLineEnd();
      break;
    default:
      if (!IsTypedKey(key)) return false;
      TypeChar(static_cast<char>(charOf(key)));
      break;
  }
  FollowCursor();
  return true;
}

// Rows below the last line come out as blanks, so painting also erases what stood there before.
String TTextCore::VisibleRow(int row) const {
  std::string_view line = Line(TopLine + row);
  size_t from = static_cast<size_t>(LeftColumn - 1);
  String s(from < line.size() ? line.substr(from, static_cast<size_t>(Width)) : std::string_view());
  s.append(static_cast<size_t>(Width) - s.size(), ' ');
  return s;
}

}  // namespace lx
