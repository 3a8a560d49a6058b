/*
 * Turns keys into changes of the text held by TTextCore. HandleKey offers a key first to a pending
 * Ctrl+Q or Ctrl+K prefix, then to line drawing, then to the block keys, then to its own editing
 * commands; what remains goes to TTextCore. Typed characters pass through typeKey, which wraps
 * long lines. Prefix, Drawing, Block and Search carry state from one key to the next. Dialogs and
 * outside services are callbacks that may be unset, so each is tested before its call.
 */
#include "editor/editor_core.h"

#include <algorithm>
#include <string>

#include "editor/editor_block.h"
#include "editor/editor_file.h"
#include "editor/editor_transfer.h"
#include "editor/line_drawing.h"
#include "shared/dates.h"
#include "shared/format.h"
#include "shared/strings.h"

namespace lx::editor {

namespace {

constexpr int kImportWidth = 80;
constexpr int kImportHeight = 25;

bool IsBlank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

// Returns a view into its argument; wrap relies on the length to find where the word began.
std::string_view StripLeading(std::string_view s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string_view() : s.substr(i);
}

}  // namespace

TEditorCore::TEditorCore(int width, int height, int lineWidth)
    : TTextCore(width, height, kMaxLines), lineWidth_(std::clamp(lineWidth, 1, kMaxLineWidth)) {}

// Lines already in the text are not wrapped again; the new width counts from the next typed
// character.
void TEditorCore::SetLineWidth(int width) {
  lineWidth_ = std::clamp(width, 1, kMaxLineWidth);
}

// Searches from the bottom, so blank lines between text count and those after it do not: "A", "",
// "B", "" gives 3.
int TEditorCore::UsedLength() const {
  for (int n = LineCount(); n >= 1; --n)
    if (!IsBlank(Line(n))) return n;
  return 0;
}

bool TEditorCore::ForEachLine(const std::function<bool(int, std::string_view)>& visit) const {
  int used = UsedLength();
  for (int n = 1; n <= used; ++n)
    if (!visit(n, TrimRight(Line(n)))) return false;
  return true;
}

String TEditorCore::StatusText() const {
  // Multiplies before dividing to keep the percentage in whole numbers: a text using a quarter of
  // kMaxLines shows 75.
  int freeShare = (100 * kMaxLines - LineCount() * 100) / kMaxLines;
  return Format("%5d:%d %9< \xB3 %3d%% \xB3 %s \xB3",
                {CurLine, CurCol, freeShare, InsertMode ? "EINF" : "\x9A" "BER"});
}

// Positions outside the text are ignored. A short line is filled up first: column 6 on "abc" makes
// it six characters long, with `c` last.
void TEditorCore::PutChar(int line, int column, char c) {
  if (line < 1 || line > LineCount() || column < 1 || column > kTextLineMax) return;
  std::string s(Line(line));
  if (s.size() < static_cast<size_t>(column)) s.resize(static_cast<size_t>(column), ' ');
  s[static_cast<size_t>(column - 1)] = c;
  SetLine(line, s);
}

TLoadResult TEditorCore::LoadFile(std::string_view name) {
  TLoadResult r = LoadText(*this, name);
  if (r.Failed && ReportLoadError) ReportLoadError(r);
  FollowCursor();
  return r;
}

bool TEditorCore::HandleKey(Word key) {
  // Cleared for every key and set again only by a drawing step, so the repetition on the clock
  // tick lasts no longer than the next key.
  Drawing.Repeat = TDrawDir::None;
  // Comes before everything else, so the letter after Ctrl+K is a command and is not typed.
  if (Prefix != 0) return prefixed(scanOf(key));
  // When drawingKey returns false the key goes on to blockKey. F6 thus reaches the toggle, and
  // Ctrl+F7 first ends the drawing and then deletes the block.
  if ((Drawing.On && drawingKey(key)) || blockKey(key)) {
    FollowCursor();
    return true;
  }
  switch (key) {
    case CtrlQ:
    case CtrlK:
      Prefix = key;
      return true;
    case KRet:
      splitLine();
      break;
    case KTAB:
      tabulate();
      break;
    case CtrlY:
      DeleteLine(CurLine);
      break;
    case CtrlX:
    case AltY:
      insertEmptyLine();
      break;
    case AltN: {
      String name = Services.UserName ? Services.UserName() : String();
      if (name.empty()) {
        Beep();
      } else {
        TypeText(std::string_view(name).substr(0, kUserNameLen));
      }
      break;
    }
    case AltD:
      TypeText(DateToStr(TodayPacked(), dt_DayOfWeek | dt_Year));
      break;
    case AltT:
      TypeText(TimeToStr(NowPacked()));
      break;
    case CtrlL:
      repeatSearch();
      break;
    case CtrlHome:
    case CtrlPgUp:
      MoveTo(1, 1);
      break;
    case CtrlEnd:
    case CtrlPgDn:
      goToUsedEnd();
      break;
    case KDel:
      // On "abc", Delete at column 3 is an ordinary delete, while at column 4 it pulls up the next
      // line. The last line has nothing to pull up.
      if (CurCol > static_cast<int>(Line(CurLine).size()) && CurLine < LineCount()) {
        joinNextLine();
      } else {
        return TTextCore::HandleKey(key);
      }
      break;
    case BckSp:
      if (CurCol == 1 && CurLine > 1) {
        backspaceJoin();
      } else {
        return TTextCore::HandleKey(key);
      }
      break;
    default:
      if (!IsTypedKey(key)) return TTextCore::HandleKey(key);
      typeKey(static_cast<char>(charOf(key)));
      break;
  }
  FollowCursor();
  return true;
}

// While drawing, the cursor keys, Enter and Space draw; F6 and Shift+F6 keep their own
// meaning; any other key ends the drawing and is handled as usual.
bool TEditorCore::drawingKey(Word key) {
  switch (key) {
    case KUp:
      DrawStep(*this, TDrawDir::Up);
      Drawing.Repeat = TDrawDir::Up;
      return true;
    case KDn:
      DrawStep(*this, TDrawDir::Down);
      Drawing.Repeat = TDrawDir::Down;
      return true;
    case KRight:
      DrawStep(*this, TDrawDir::Right);
      Drawing.Repeat = TDrawDir::Right;
      return true;
    case KLeft:
      DrawStep(*this, TDrawDir::Left);
      Drawing.Repeat = TDrawDir::Left;
      return true;
    case KRet:
      FinishDrawing(*this);
      return true;
    case KSpace:
      PutChar(CurLine, CurCol, ' ');
      return true;
    case KF6:
    case ShiftF6:
      return false;
    default:
      Drawing.On = false;
      return false;
  }
}

// The function keys of the blocks, the clipboard, line drawing and the transfers.
bool TEditorCore::blockKey(Word key) {
  switch (key) {
    case KF7:
      CopyBlock(*this, false);
      return true;
    case ShiftF7:
      CopyBlock(*this, true);
      return true;
    case CtrlF7:
      DeleteBlock(*this);
      return true;
    case CtrlF6:
      FrameBlock(*this, Drawing.Double);
      return true;
    case KF6:
      ToggleLineDrawing(*this);
      return true;
    case ShiftF6:
      Drawing.Double = !Drawing.Double;
      return true;
    case CtrlIns:
      clipboard(true);
      return true;
    case ShiftIns:
      clipboard(false);
      return true;
    case KF4:
    case Alt0:
      importScreen();
      return true;
    case AltF4:
      dataTransfer();
      return true;
    default:
      return false;
  }
}

// The second key of a pair counts by its scan code, so a letter works with or without
// Ctrl and in either case; Esc drops the prefix.
bool TEditorCore::prefixed(Byte scan) {
  Word prefix = Prefix;
  // Cleared before the command runs, so an unknown second key also ends the pair.
  Prefix = 0;
  if (prefix == CtrlQ) {
    quickCommand(scan);
  } else {
    blockCommand(scan);
  }
  FollowCursor();
  return true;
}

void TEditorCore::quickCommand(Byte scan) {
  switch (scan) {
    case scY:
      DeleteToLineEnd();
      break;
    case scL:
      RestoreLine();
      break;
    case scF:
      openSearch();
      break;
    default:
      break;
  }
}

void TEditorCore::blockCommand(Byte scan) {
  switch (scan) {
    case scB:
      Block.FirstLine = CurLine;
      Block.FirstColumn = CurCol;
      Block.BeginSet = true;
      break;
    case scK:
      if (!Block.BeginSet) break;
      Block.LastLine = CurLine;
      Block.LastColumn = CurCol;
      if (Block.LastLine < Block.FirstLine) std::swap(Block.FirstLine, Block.LastLine);
      if (Block.LastColumn < Block.FirstColumn) std::swap(Block.FirstColumn, Block.LastColumn);
      Block.Shown = true;
      break;
    case scH:
      // Hiding keeps the corners, so the same command can show the block again.
      Block.Shown = !Block.Shown && Block.BeginSet;
      break;
    case scC:
      CopyBlock(*this, false);
      break;
    case scV:
      CopyBlock(*this, true);
      break;
    case scY:
      DeleteBlock(*this);
      break;
    case scF:
      FrameBlock(*this, Drawing.Double);
      break;
    case scW:
      blockFile(true);
      break;
    case scR:
      blockFile(false);
      break;
    default:
      break;
  }
}

void TEditorCore::blockFile(bool write) {
  // Checked before the dialog, so nobody is asked for a name with nothing to write.
  if (write && !Block.Shown) return;
  String name;
  if (!AskFileName || !AskFileName(name)) return;
  if (write) {
    WriteBlockFile(*this, name);
  } else {
    LoadFile(name);
  }
}

void TEditorCore::clipboard(bool write) {
  // Reading and writing build the name the same way. Reading inserts at the cursor and needs no
  // block; writing without a shown block does nothing.
  String name = GeneratedFileName(Services, ".CLP");
  if (name.empty()) {
    Beep();
  } else if (!write) {
    LoadFile(name);
  } else if (Block.Shown) {
    WriteBlockFile(*this, name);
  }
}

void TEditorCore::importScreen() {
  // The columns left from the cursor to the line width, at most 80: width 70 and column 11 leave
  // 60. Column 71 leaves 0 and beeps.
  int width = std::min(lineWidth_ - CurCol + 1, kImportWidth);
  if (!Services.ImportScreen || width < 1) {
    Beep();
    return;
  }
  PlaceImportedLines(*this, Services.ImportScreen(width, kImportHeight));
}

// The block as keys for the application below: the file is written (nothing when it
// cannot be), then the temporary leave lets the kernel type it.
void TEditorCore::dataTransfer() {
  if (!Services.TemporaryLeave || !AskTransferLayout) {
    Beep();
    return;
  }
  Byte layout = AskTransferLayout();
  if (layout == 0) return;
  String name = GeneratedFileName(Services, ".EXP");
  bool written = !name.empty() && WriteTransferFile(*this, name, layout);
  // The leave happens even when the file could not be written; the empty name then says there is
  // nothing to type.
  Services.TemporaryLeave(written ? std::string_view(name) : std::string_view());
}

// Goes through typeKey, so inserted names and dates wrap like typed text; the first refused
// character ends it.
void TEditorCore::TypeText(std::string_view text) {
  for (char c : text)
    if (!typeKey(c)) break;
  FollowCursor();
}

bool TEditorCore::typeKey(char c) {
  if (!TypeChar(c)) return false;
  wrap();
  return true;
}

// Moves the last word of a line longer than the line width to the next line: in front
// of it when it fits there with a blank, else onto a new line below.
void TEditorCore::wrap() {
  // `moved` and `word` point into this copy, so it must stay unchanged while the lines of the text
  // are replaced.
  std::string line(Line(CurLine));
  if (static_cast<int>(line.size()) <= lineWidth_) return;
  size_t blank = std::string_view(line).substr(0, static_cast<size_t>(lineWidth_)).rfind(' ');
  // With width 10, "hello world" has its last blank at offset 5, so cut is 5, the word is "world"
  // and wordStart is 6. Without a blank the line is cut hard at the width.
  size_t cut = blank == std::string::npos ? static_cast<size_t>(lineWidth_) : blank;
  std::string_view moved = std::string_view(line).substr(cut);
  std::string_view word = StripLeading(moved);
  size_t wordStart = line.size() - word.size();
  const int next = CurLine + 1;
  std::string nextText(Line(next));
  // The 1 is the separating blank: "world" and a next line "foo" need 9 of 10 columns and become
  // "world foo".
  bool intoNext = next <= LineCount() &&
                  nextText.size() + 1 + word.size() <= static_cast<size_t>(lineWidth_);
  if (intoNext) {
    SetLine(next, std::string(word) + " " + nextText);
  } else if (!InsertLine(CurLine, word)) {
    Beep();
    return;
  }
  int cursor = CurCol - 1;
  SetLine(CurLine, std::string_view(line).substr(0, cut));
  // The cursor follows its character. Behind "world" it is at offset 11, which becomes column 6 of
  // the next line. In the blanks after the cut it goes to column 1, and further left it stays.
  if (cursor >= static_cast<int>(wordStart)) {
    MoveTo(next, cursor - static_cast<int>(wordStart) + 1);
  } else if (cursor > static_cast<int>(cut)) {
    MoveTo(next, 1);
  }
}

void TEditorCore::splitLine() {
  const String copy = Line(CurLine);  // inserting a line moves the lines
  std::string_view line = copy;
  // A cursor beyond the line's end splits off an empty rest.
  size_t at = std::min(static_cast<size_t>(CurCol - 1), line.size());
  String rest(line.substr(at));
  if (!InsertLine(CurLine, rest)) {
    Beep();
    return;
  }
  SetLine(CurLine, String(line.substr(0, at)));
  MoveTo(CurLine + 1, 1);
}

void TEditorCore::insertEmptyLine() {
  // InsertLine places the new line after the given one, so CurLine - 1 opens it above and the
  // cursor's line number now names the empty line.
  if (!InsertLine(CurLine - 1, "")) Beep();
}

// Delete at or after the line's end: the whole words of the next line that fit into the
// rest of the line width come up to the cursor; an emptied next line goes.
void TEditorCore::joinNextLine() {
  const int next = CurLine + 1;
  const String belowText = Line(next);
  std::string_view below = belowText;
  // With line width 20 and the cursor at column 13, room is 8. From "der neue Text" the words end
  // at 3, 8 and 13, so "der neue" comes up and "Text" stays below.
  int room = lineWidth_ - (CurCol - 1);
  size_t take = 0;
  for (size_t i = 0; i < below.size();) {
    size_t start = below.find_first_not_of(' ', i);
    if (start == std::string_view::npos) break;
    size_t end = below.find(' ', start);
    if (end == std::string_view::npos) end = below.size();
    if (static_cast<int>(end) > room) break;
    take = end;
    i = end;
  }
  String rest(StripLeading(below.substr(take)));
  // Not even the first word fits, so both lines stay unchanged. A blank next line also has take 0,
  // but its empty rest lets it be deleted below.
  if (take == 0 && !rest.empty()) {
    Beep();
    return;
  }
  // Blanks at and after the cursor (Backspace comes to the end of the trimmed line) give
  // way to the words.
  if (take > 0) {
    std::string joined(PaddedToCursor());
    joined.resize(static_cast<size_t>(CurCol - 1));
    SetLine(CurLine, joined.append(below.substr(0, take)));
  }
  if (rest.empty()) {
    DeleteLine(next);
  } else {
    SetLine(next, rest);
  }
}

// Moves behind the last non-blank of the line above, which makes the old line the next one for
// joinNextLine. The cursor stays up there even if no word fits.
void TEditorCore::backspaceJoin() {
  MoveTo(CurLine - 1, static_cast<int>(TrimRight(Line(CurLine - 1)).size()) + 1);
  joinNextLine();
}

// Tab: to the next word start of the nearest non-blank line above, filling with blanks.
void TEditorCore::tabulate() {
  int above = CurLine - 1;
  while (above >= 1 && IsBlank(Line(above))) --above;
  if (above < 1) return;
  const String guide = Line(above);
  // Skips the rest of the current word, then the blanks. Under "Name    Ort", column 1 leads to
  // column 9. From the last word it leads just past the guide's end, and from beyond that nothing
  // happens.
  size_t pos = static_cast<size_t>(CurCol - 1);
  while (pos < guide.size() && guide[pos] != ' ') ++pos;
  while (pos < guide.size() && guide[pos] == ' ') ++pos;
  int target = static_cast<int>(pos) + 1;
  if (target <= CurCol) return;
  std::string text(PaddedToCursor());
  size_t at = static_cast<size_t>(CurCol - 1);
  size_t count = static_cast<size_t>(target - CurCol);
  // Insert mode shifts the tail right and refuses if the line would exceed kTextLineMax; overwrite
  // mode blanks the columns passed over. Neither wraps, since SetLine is used instead of typeKey.
  if (InsertMode) {
    if (text.size() + count > static_cast<size_t>(kTextLineMax)) {
      Beep();
      return;
    }
    text.insert(at, count, ' ');
  } else {
    if (text.size() < at + count) text.resize(at + count, ' ');
    text.replace(at, count, count, ' ');
  }
  SetLine(CurLine, text);
  CurCol = target;
}

void TEditorCore::openSearch() {
  // Opening the dialog sets a kept record back to the top, even when it is cancelled.
  if (Search) Search->Line = Search->Column = 0;
  // The dialog edits a copy, so cancelling keeps the old search text and options. An empty
  // proposal leaves the previous text in place.
  TSearchRec rec = Search.value_or(TSearchRec{});
  Str<kSearchTextLen> proposal = ProposeSearchText(Line(CurLine), CurCol);
  if (!proposal.empty()) rec.Text = proposal;
  if (!AskSearch || !AskSearch(rec)) return;
  Search = rec;
  runSearch();
}

void TEditorCore::repeatSearch() {
  if (Search) {
    runSearch();
  } else {
    openSearch();
  }
}

void TEditorCore::runSearch() {
  // Needs Search to be set. The hit's position stays in the record, which is where the cursor is
  // sent; without a hit it does not move.
  if (FindNext(*Search, UsedLength(), [this](int n) { return TrimRight(Line(n)); }))
    MoveTo(Search->Line, Search->Column);
}

void TEditorCore::goToUsedEnd() {
  int last = std::max(UsedLength(), 1);
  MoveTo(last, static_cast<int>(TrimRight(Line(last)).size()) + 1);
}

}  // namespace lx::editor
