// The editing logic of the multi-line text view, without a screen: a list of lines of up
// to 255 characters, a 1-based cursor that may stand right of a line's end, the first
// shown line and column of a window `Width` x `Height`, insert and overwrite mode, the
// cursor and editing keys within a line, and the copy of the current line that is kept
// for restoring it. Moving below the last line appends empty lines, never beyond
// `MaxLines`. An owner extends the keys by overriding HandleKey.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

inline constexpr int kTextLineMax = 255;  // characters of a line; the last cursor column

// A key that types its character: not a control character, not the 0xF0 marker of the
// enhanced-keyboard combinations and not CtrlBS.
bool IsTypedKey(Word key);

class TTextCore {
 public:
  // `width` and `height` are brought into 1 ... 80 and 1 ... 25, `maxLines` into 1 ...
  // 65535. The text starts as one empty line.
  TTextCore(int width, int height, int maxLines);
  virtual ~TTextCore() = default;

  // Takes a key; false when the key is none of the view's keys.
  virtual bool HandleKey(Word key);

  // Lines, numbered from 1. Line(n) outside 1 ... LineCount() is an empty text.
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const String& Line(int n) const;
  // Replaces line n (1 ... LineCount()).
  void SetLine(int n, std::string_view s);
  // Inserts `s` after line n (0 ... LineCount()); false when MaxLines are reached.
  bool InsertLine(int after, std::string_view s);
  // Removes line n; the last remaining line is emptied instead.
  void DeleteLine(int n);
  // One empty line, the cursor home.
  void Clear();

  // Puts the cursor at (line, column): the column is brought into 1 ... 255, the line into
  // 1 ... MaxLines, empty lines are appended up to it; the window follows.
  void MoveTo(int line, int column);
  // Types one character at the cursor as a typed key does; false (beep) when the line
  // would grow beyond 255 characters.
  bool TypeChar(char c);
  // Removes the current line's text from the cursor on.
  void DeleteToLineEnd();
  // Puts back the text the current line had when the cursor came to it.
  void RestoreLine();
  const String& LineCopy() const { return copy_; }

  // The text of window row `row` (0-based): Width characters from LeftColumn, padded.
  String VisibleRow(int row) const;
  int CursorRow() const { return CurLine - TopLine; }
  int CursorColumn() const { return CurCol - LeftColumn; }

  int Width;
  int Height;
  int MaxLines;
  int CurLine = 1;
  int CurCol = 1;
  int TopLine = 1;
  int LeftColumn = 1;
  bool InsertMode = true;
  // Set by every change of the text; the owner clears it.
  bool Modified = false;
  // Counts the changes of the text.
  uint32_t ChangeCount = 0;
  // Sounds the beep; the view plugs in the speaker, tests count.
  std::function<void()> OnBeep;

 protected:
  void Beep();
  // Keeps the cursor inside the window and takes the copy of a newly reached line.
  void FollowCursor();
  // The line under the cursor, padded with blanks up to the column before the cursor.
  String PaddedToCursor() const;
  void NoteChange();

 private:
  void wordLeft();
  void wordRight();
  void deleteChar();
  void backspace();
  void page(int direction);

  std::vector<String> lines_;
  String copy_;
  int copyLine_ = 0;
};

}  // namespace lx
