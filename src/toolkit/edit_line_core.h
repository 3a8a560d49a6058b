// The editing logic of an input line, without a screen: the text (1 to 255 characters),
// the 1-based cursor and first shown position of a window `Width` columns wide, insert
// and overwrite mode, the character filter and every editing key. The cursor may stand
// one column past the window (after the last character of a full window); the window
// scrolls only when the cursor would pass that column.
#pragma once

#include <functional>
#include <string_view>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

// LineFlags.
inline constexpr Word el_Scrolls = 0x0002;       // the text may be longer than the window
inline constexpr Word el_Changed = 0x0004;       // the text was changed
inline constexpr Word el_NoEndBeep = 0x0020;     // no beep when the cursor hits an end
inline constexpr Word el_HitEnd = 0x0040;        // the last key hit an end
inline constexpr Word el_EndsDialog = 0x0080;    // Enter ends with 10, Esc with 11
inline constexpr Word el_Numeric = 0x0100;       // "$+-.0123456789" only
inline constexpr Word el_EscRestores = 0x0200;   // Esc restores the starting text
inline constexpr Word el_ZeroEmpty = 0x0800;     // a numeric 0 shows as an empty field
inline constexpr Word el_Upper = 0x1000;         // typed letters are upper-cased
inline constexpr Word el_ReplaceFirst = 0x2000;  // the first typed character replaces all
inline constexpr Word el_FixedLayout = 0x4000;   // Ins inserts a space

inline constexpr int kMaxEditLen = 255;

// True for the word delimiters of CtrlLeft / CtrlRight: space ! " # $ % & ( ) , - . / : ;
// < > ?
bool IsWordDelimiter(char c);

class TEditCore {
 public:
  // `width` and `maxLen` are brought into 1 ... 80 and 1 ... 255.
  TEditCore(Word flags, int width, int maxLen);

  // Takes a key. False when the key is left to the form: Esc and Enter (Esc restoring
  // the starting text first with el_EscRestores), keys without a character outside the
  // key table, and control characters.
  bool HandleKey(Word key);

  // The starting text (for Undo and el_EscRestores) and the text, both cut to MaxLen;
  // the cursor goes home.
  void Start(std::string_view s);
  void SetText(std::string_view s);
  std::string_view Text() const { return text_; }
  std::string_view StartText() const { return start_; }
  // Reloads the starting text.
  void Undo();
  // Puts the cursor at `pos` (brought into 1 ... length + 1), scrolling as needed.
  void MoveCursor(int pos);

  // The shown slice: Width characters from FirstShown, padded with spaces.
  String Visible() const;
  int CursorColumn() const { return CursorPos - FirstShown; }
  int Length() const { return static_cast<int>(text_.size()); }
  bool InsertMode() const { return insert_; }

  Word Flags;
  CharSet AllowedChars;
  int Width;
  int MaxLen;
  int CursorPos = 1;
  int FirstShown = 1;
  // Sounds the beep; the input line plugs in the speaker, tests count.
  std::function<void()> OnBeep;

 private:
  void beep();
  void hitEnd();
  void stepLeft();
  void stepRight();
  void wordLeft();
  void wordRight();
  void typeChar(char c, bool replaceAll);
  void insertAt(int pos, char c);
  void erase(int pos, int n);
  void backspace();
  void insertKey();

  String text_;
  String start_;
  bool insert_ = true;
};

}  // namespace lx
