// The editing logic of input lines: each key's effect on the text, the cursor, the first
// shown position and the beeps, for the flags that change them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit/edit_line_core.h"

namespace lx {
namespace {

// Key words for typed text (character only, as some keyboards deliver them).
std::vector<Word> typed(std::string_view s) {
  // The cast to Byte keeps characters above 0x7F from being sign-extended where char is signed:
  // '\x84' becomes key word 0x0084 and not 0xFF84, so the high byte stays zero for each typed
  // character.
  std::vector<Word> keys;
  for (char c : s) keys.push_back(static_cast<Byte>(c));
  return keys;
}

// Joins key lists in the order given. A braced part such as {KHome} is a list of its own, so named
// keys and typed() text can be mixed in one sequence.
std::vector<Word> seq(std::initializer_list<std::vector<Word>> parts) {
  std::vector<Word> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// An editing core together with a count of its beeps. The beep callback holds the address of this
// object, so a Line has to stay where it was built: a copy's core would go on counting in the
// original.
struct Line {
  Line(Word flags, int width, int maxLen, std::string_view start) : core(flags, width, maxLen) {
    // The callback is set before Start, so a beep raised while loading the text would be counted
    // too; beeps is already 0 when the constructor body runs.
    core.OnBeep = [this] { ++beeps; };
    core.Start(start);
  }
  // Drops HandleKey's result. Tests that care whether a key was consumed call core.HandleKey
  // themselves.
  void press(const std::vector<Word>& keys) {
    for (Word k : keys) core.HandleKey(k);
  }
  TEditCore core;
  int beeps = 0;
};

// One row of a table: the setup and keys, then the expected state. Positions count from 1, so a
// cursor of text length + 1 stands just after the last character.
struct KeyCase {
  const char* what;
  Word flags;
  int width, maxLen;
  std::string start;
  std::vector<Word> keys;
  std::string text;
  int cursor, first, beeps;
};

// Builds a new Line for each case, so neither the insert mode nor flags changed by one case reach
// the next. The label is printed on failure to tell the rows apart.
void runCases(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    Line l(c.flags, c.width, c.maxLen, c.start);
    l.press(c.keys);
    EXPECT_EQ(std::string(l.core.Text()), c.text) << c.what;
    EXPECT_EQ(l.core.CursorPos, c.cursor) << c.what;
    EXPECT_EQ(l.core.FirstShown, c.first) << c.what;
    EXPECT_EQ(l.beeps, c.beeps) << c.what;
    // Checked after each case whatever its keys: the cursor may stand in a cell of the window or
    // in the one just after it, so the column runs from 0 to Width inclusive.
    EXPECT_GE(l.core.CursorColumn(), 0) << c.what;
    EXPECT_LE(l.core.CursorColumn(), l.core.Width) << c.what;
  }
}

// The view moves only as far as it must. Twelve characters put the cursor at 13, and with width 10
// the first position becomes 13 - 10 = 3. Ten characters leave it at 11, still allowed with first
// position 1. After End in 30 characters (cursor 31, first 21), ten Lefts reach the window's left
// edge at 21 without scrolling; the eleventh pulls both to 20.
TEST(EditCoreKeys, CursorMovementAndScrolling) {
  runCases({
      {"twelve typed scroll a 10-wide view by 2", 0, 10, 30, "", typed("abcdefghijkl"),
       "abcdefghijkl", 13, 3, 0},
      {"Home shows the start again", 0, 10, 30, "", seq({typed("abcdefghijkl"), {KHome}}),
       "abcdefghijkl", 1, 1, 0},
      {"a full window keeps its first character", 0, 10, 10, "", typed("abcdefghij"), "abcdefghij",
       11, 1, 0},
      {"End scrolls to the cursor",
       0,
       10,
       30,
       std::string(30, 'x'),
       {KEnd},
       std::string(30, 'x'),
       31,
       21,
       0},
      {"Left scrolls back", 0, 10, 30, std::string(30, 'x'),
       seq({{KEnd}, std::vector<Word>(11, KLeft)}), std::string(30, 'x'), 20, 20, 0},
      {"Left at the start beeps", 0, 10, 30, "abc", {KLeft}, "abc", 1, 1, 1},
      {"Right at the end beeps", 0, 10, 30, "abc", {KEnd, KRight}, "abc", 4, 1, 1},
      {"no beep with 0x0020", el_NoEndBeep, 10, 30, "abc", {KLeft, KEnd, KRight}, "abc", 4, 1, 0},
  });
}

// The cursor starts at position 1, so Left cannot move and sets the flag. Right then has room in
// "ab", and handling it clears the flag; a Right at the end would set it anew.
TEST(EditCoreKeys, HittingAnEndSetsTheFlagUntilTheNextKey) {
  Line l(0, 10, 30, "ab");
  l.press({KLeft});
  EXPECT_TRUE(l.core.Flags & el_HitEnd);
  l.press({KRight});
  EXPECT_FALSE(l.core.Flags & el_HitEnd);
}

// Length limits and the cursor decide each result. Overwriting "abc" with capacity 4 from its end
// appends d, then refuses e with one beep. In overwrite mode Backspace blanks the character and
// keeps the length, so text to the right does not move. Six Backspaces in a 5-wide view of ten
// characters take the cursor from 11 to 5; the first position stays 6 until the sixth, which pulls
// it to 5. Del at the end is silent, unlike Backspace at position 1.
TEST(EditCoreKeys, InsertOverwriteAndDeletion) {
  runCases({
      {"insert in the middle", 0, 10, 30, "abc", seq({{KRight}, typed("X")}), "aXbc", 3, 1, 0},
      {"append at the end", 0, 10, 30, "abc", seq({{KEnd}, typed("d")}), "abcd", 5, 1, 0},
      {"insert into a full text beeps", 0, 10, 3, "abc", typed("X"), "abc", 1, 1, 1},
      {"overwrite replaces", 0, 10, 30, "abc", seq({{KIns}, typed("XY")}), "XYc", 3, 1, 0},
      {"overwrite appends while shorter", 0, 10, 4, "abc", seq({{KIns, KEnd}, typed("de")}), "abcd",
       5, 1, 1},
      {"overwrite at the end of a full text beeps", 0, 10, 3, "abc",
       seq({{KEnd, KIns}, typed("d")}), "abc", 4, 1, 1},
      {"Ins twice is insert again", 0, 10, 30, "abc", seq({{KIns, KIns}, typed("X")}), "Xabc", 2, 1,
       0},
      {"Del deletes at the cursor", 0, 10, 30, "abc", {KRight, KDel}, "ac", 2, 1, 0},
      {"Del at the end does nothing", 0, 10, 30, "abc", {KEnd, KDel}, "abc", 4, 1, 0},
      {"Backspace at position 1 beeps", 0, 10, 30, "abc", {BckSp}, "abc", 1, 1, 1},
      {"Backspace deletes before the cursor", 0, 10, 30, "abc", {KEnd, BckSp}, "ab", 3, 1, 0},
      {"Backspace in overwrite mode leaves a space",
       0,
       10,
       30,
       "abc",
       {KIns, KRight, BckSp},
       " bc",
       1,
       1,
       0},
      {"Backspace scrolls when the cursor leaves the view", 0, 5, 30, "abcdefghij",
       seq({{KEnd}, std::vector<Word>(6, BckSp)}), "abcd", 5, 5, 0},
      {"Ctrl-Backspace deletes to the end",
       0,
       10,
       30,
       "abcdef",
       {KRight, KRight, CtrlBS},
       "ab",
       3,
       1,
       0},
      {"fixed layout: Ins inserts a space",
       el_FixedLayout,
       10,
       30,
       "abc",
       {KRight, KIns},
       "a bc",
       2,
       1,
       0},
      {"fixed layout: Ins into a full text beeps",
       el_FixedLayout,
       10,
       3,
       "abc",
       {KIns},
       "abc",
       1,
       1,
       1},
  });
}

// In the fixed layout Ins edits the text instead of switching modes, so InsertMode must still be
// true after it.
TEST(EditCoreKeys, InsertKeyTogglesTheMode) {
  Line l(0, 10, 30, "");
  EXPECT_TRUE(l.core.InsertMode());
  l.press({KIns});
  EXPECT_FALSE(l.core.InsertMode());
  Line fixed(el_FixedLayout, 10, 30, "");
  fixed.press({KIns});
  EXPECT_TRUE(fixed.core.InsertMode());
}

// A step to the right skips the rest of the word and the delimiters behind it. In the sample W is
// at 8 and o at 14; the next stop is 16, after the text, and further steps stay there without a
// beep. In "it's a*b" two steps go to 6 and 9; with the apostrophe as a delimiter the first would
// stop at the s, position 4. In the 5-wide view the cursor at 11 gives first position 11 - 5 = 6.
TEST(EditCoreKeys, WordSteps) {
  const std::string t = "Hallo, Welt! ok";
  runCases({
      {"Ctrl-Right to the next word", 0, 40, 40, t, {CtrlRight}, t, 8, 1, 0},
      {"Ctrl-Right twice", 0, 40, 40, t, {CtrlRight, CtrlRight}, t, 14, 1, 0},
      {"Ctrl-Right stops after the end",
       0,
       40,
       40,
       t,
       {CtrlRight, CtrlRight, CtrlRight, CtrlRight},
       t,
       16,
       1,
       0},
      {"Ctrl-Left to the start of the word", 0, 40, 40, t, {KEnd, CtrlLeft}, t, 14, 1, 0},
      {"Ctrl-Left over delimiters", 0, 40, 40, t, {KEnd, CtrlLeft, CtrlLeft}, t, 8, 1, 0},
      {"Ctrl-Left to position 1",
       0,
       40,
       40,
       t,
       {KEnd, CtrlLeft, CtrlLeft, CtrlLeft, CtrlLeft},
       t,
       1,
       1,
       0},
      {"apostrophe and asterisk are word characters",
       0,
       40,
       40,
       "it's a*b",
       {CtrlRight, CtrlRight},
       "it's a*b",
       9,
       1,
       0},
      {"word steps scroll the view",
       0,
       5,
       40,
       "eins zwei drei",
       {CtrlRight, CtrlRight},
       "eins zwei drei",
       11,
       6,
       0},
  });
  for (char c : std::string(" !\"#$%&(),-./:;<>?")) EXPECT_TRUE(IsWordDelimiter(c)) << c;
  // The bytes 0x81 and 0x84 are ü and ä in code page 437. They are negative where char is signed,
  // and still have to count as parts of a word.
  for (char c : std::string("aZ09'*+=_\x81\x84")) EXPECT_FALSE(IsWordDelimiter(c)) << c;
}

// The replace flag lasts for one key: after "4" the "5" is appended, and End before typing keeps
// "123". Upper case covers the umlauts of code page 437 as well as ASCII, 0x84 becoming 0x8E and
// 0x81 becoming 0x9A. Of the 17 characters in the numeric set case, the first 14 are accepted;
// space, e and comma beep once each. Undo also returns the cursor to position 1.
TEST(EditCoreKeys, FlagsOfTyping) {
  runCases({
      {"first typed character replaces the text", el_ReplaceFirst, 10, 30, "123", typed("4"), "4",
       2, 1, 0},
      {"a cursor key cancels the replacement", el_ReplaceFirst, 10, 30, "123",
       seq({{KEnd}, typed("4")}), "1234", 5, 1, 0},
      {"only the first character replaces", el_ReplaceFirst, 10, 30, "123", typed("45"), "45", 3, 1,
       0},
      {"upper case", el_Upper, 10, 30, "", typed("ab\x84\x81"), "AB\x8E\x9A", 5, 1, 0},
      {"numeric characters only", el_Numeric, 10, 30, "", typed("12a"), "12", 3, 1, 1},
      {"numeric set", el_Numeric, 20, 30, "", typed("$+-.0123456789 e,"), "$+-.0123456789", 15, 1,
       3},
      {"Undo reloads the starting text", 0, 10, 30, "abc", seq({typed("xy"), {AltY}}), "abc", 1, 1,
       0},
      {"maximum length 1", 0, 1, 1, "", typed("ab"), "a", 2, 1, 1},
  });
}

// A false result tells the caller that the key is still to be handled. The text must stay as it
// was, so a control key such as CtrlA may not be entered as a character.
TEST(EditCoreKeys, KeysLeftToTheForm) {
  for (Word k : {KESC, KRet, KTAB, ShiftTAB, KUp, KDn, KPgUp, KF10, CtrlA, AltX}) {
    Line l(0, 10, 30, "abc");
    EXPECT_FALSE(l.core.HandleKey(k)) << std::hex << k;
    EXPECT_EQ(std::string(l.core.Text()), "abc");
  }
}

// Esc is reported as not consumed in both cases, even when it has just put the text back. The
// caller can therefore still act on it, for instance to cancel a dialog.
TEST(EditCoreKeys, EscapeRestoresTheStartingTextOnlyWithTheFlag) {
  Line plain(0, 10, 30, "abc");
  plain.press(typed("x"));
  EXPECT_FALSE(plain.core.HandleKey(KESC));
  EXPECT_EQ(std::string(plain.core.Text()), "xabc");
  Line restoring(el_EscRestores, 10, 30, "abc");
  restoring.press(typed("x"));
  EXPECT_FALSE(restoring.core.HandleKey(KESC));
  EXPECT_EQ(std::string(restoring.core.Text()), "abc");
}

// Whether a key is consumed does not decide this: Tab is left to the form just like Enter and Esc,
// yet it clears the flag. Enter and Esc come first because a cleared flag could no longer show
// that they keep it.
TEST(EditCoreKeys, EnterAndEscapeKeepTheReplaceFlag) {
  Line l(el_ReplaceFirst, 10, 30, "123");
  l.press({KRet, KESC});
  EXPECT_TRUE(l.core.Flags & el_ReplaceFirst);
  l.press({KTAB});
  EXPECT_FALSE(l.core.Flags & el_ReplaceFirst);
}

// The capacities include both limits, 1 and 255, and the values around the greatest width, 80. The
// 300 starting characters are cut to the capacity.
TEST(EditCoreCapacity, EveryCapacityEditsWithinItsBounds) {
  for (int maxLen : {1, 2, 79, 80, 81, 254, 255}) {
    Line l(0, 20, maxLen, std::string(300, 'q'));
    EXPECT_EQ(l.core.Length(), maxLen);
    // The text is full, so each typed character is refused: at the end and at the start in insert
    // mode, and at the end in overwrite mode. Length and content limits hold on all three paths.
    l.press(seq({{KEnd}, typed("zz"), {KHome}, typed("a"), {KIns, KEnd}, typed("b"), {KEnd}}));
    EXPECT_EQ(l.core.Length(), maxLen);
    EXPECT_EQ(l.core.CursorPos, maxLen + 1);
    EXPECT_LE(l.core.CursorColumn(), 20);
    EXPECT_EQ(l.core.Visible().size(), 20u);
    // Goes back to insert mode. In overwrite mode Backspace would leave spaces and the length
    // would never fall to 0.
    l.press({KIns});
    // More Backspaces than the greatest capacity, so the surplus ones arrive at position 1 with an
    // empty text and must change nothing.
    l.press(std::vector<Word>(300, BckSp));
    EXPECT_EQ(l.core.Length(), 0);
    EXPECT_EQ(l.core.CursorPos, 1);
    EXPECT_EQ(l.core.FirstShown, 1);
  }
}

// Width is held within 1 to 80 and the capacity within 1 to 255, instead of being rejected. The
// constructor also sets el_Scrolls by itself here, as the flags passed are 0.
TEST(EditCoreCapacity, OutOfRangeSizesAreBroughtIntoRange) {
  TEditCore zero(0, 0, 0);
  EXPECT_EQ(zero.Width, 1);
  EXPECT_EQ(zero.MaxLen, 1);
  TEditCore big(0, 500, 1000);
  EXPECT_EQ(big.Width, 80);
  EXPECT_EQ(big.MaxLen, 255);
  EXPECT_TRUE(big.Flags & el_Scrolls);
}

TEST(EditCoreView, VisibleSliceIsPaddedToTheWidth) {
  Line l(0, 6, 30, "abcdefghij");
  EXPECT_EQ(l.core.Visible().str(), "abcdef");
  l.press({KEnd});
  EXPECT_EQ(l.core.Visible().str(), "efghij");
  EXPECT_EQ(l.core.CursorColumn(), 6);  // just after the window
  // CtrlBS at the end has nothing after the cursor to delete. Home and Del then remove only the a,
  // and the g moves into the sixth cell.
  l.press({CtrlBS, KHome, KDel});
  EXPECT_EQ(l.core.Visible().str(), "bcdefg");
}

}  // namespace
}  // namespace lx
