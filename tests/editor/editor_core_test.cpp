// The editor's buffer without a screen: limits and the status line, word wrap, joining,
// Tab, the line keys, the Ctrl+Q and Ctrl+K prefixes, insert and overwrite, the automatic
// insertions and the used length.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "editor/editor_core.h"
#include "platform/dos/dos.h"
#include "shared/cp437.h"

namespace lx::editor {
namespace {

class EditorCoreTest : public ::testing::Test {
 protected:
  EditorCoreTest() : ed(60, 10, 20) {
    ed.OnBeep = [this] { ++beeps; };
  }
  void set(const std::vector<std::string>& lines) {
    ed.Clear();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i == 0) {
        ed.SetLine(1, lines[0]);
      } else {
        ASSERT_TRUE(ed.InsertLine(static_cast<int>(i), lines[i]));
      }
    }
    ed.Modified = false;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (int n = 1; n <= ed.LineCount(); ++n) v.emplace_back(ed.Line(n));
    return v;
  }
  void type(std::string_view s) {
    for (char c : s) ASSERT_TRUE(ed.HandleKey(static_cast<Word>(static_cast<Byte>(c))));
  }
  void keys(std::initializer_list<Word> ks) {
    for (Word k : ks) ed.HandleKey(k);
  }
  TEditorCore ed;
  int beeps = 0;
};

TEST_F(EditorCoreTest, StatusLineShowsPositionFreeShareAndMode) {
  EXPECT_EQ(std::string(ed.StatusText()), std::string("    1:1  \xB3  99% \xB3 EINF \xB3"));
  ed.MoveTo(3000, 17);
  EXPECT_EQ(ed.LineCount(), 3000);
  ed.HandleKey(KIns);
  EXPECT_EQ(std::string(ed.StatusText()),
            std::string(" 3000:17 \xB3  25% \xB3 \x9A" "BER \xB3"));
  ed.MoveTo(4000, 1);
  EXPECT_EQ(std::string(ed.StatusText()).substr(9, 8), "\xB3   0% \xB3");
}

TEST_F(EditorCoreTest, TheLineLimitRefusesNewLinesWithABeep) {
  ed.MoveTo(5000, 1);
  EXPECT_EQ(ed.LineCount(), kMaxLines);
  EXPECT_EQ(ed.CurLine, kMaxLines);
  EXPECT_FALSE(ed.Modified);  // empty lines reached by the cursor are no change
  ed.SetLine(kMaxLines, "letzte Zeile");
  keys({KDn, KRet, CtrlX, KPgdn});
  EXPECT_EQ(ed.LineCount(), kMaxLines);
  EXPECT_EQ(beeps, 3);  // Down, Enter and Ctrl+X; PgDn stays on the last line
  EXPECT_EQ(std::string(ed.Line(kMaxLines)), "letzte Zeile");
  // Wrapping needs a new line too: the line stays long and the key beeps.
  ed.MoveTo(kMaxLines, 13);
  type(" und noch mehr");
  EXPECT_EQ(ed.LineCount(), kMaxLines);
  EXPECT_GT(beeps, 3);
}

TEST_F(EditorCoreTest, TypingPastTheLineWidthWrapsTheLastWord) {
  type("Ein kurzer Satz mit Worten");
  EXPECT_EQ(lines(), (std::vector<std::string>{"Ein kurzer Satz mit", "Worten"}));
  EXPECT_EQ(ed.CurLine, 2);
  EXPECT_EQ(ed.CurCol, 7);  // after the typed character
  // A word that fits in front of the next line goes there with a blank.
  set({"aaaa bbbb cccc ddddd", "xx"});
  ed.MoveTo(1, 21);
  type("e");
  EXPECT_EQ(lines(), (std::vector<std::string>{"aaaa bbbb cccc", "ddddde xx"}));
  EXPECT_EQ(ed.CurLine, 2);
  EXPECT_EQ(ed.CurCol, 7);
  // The cursor before the moved word stays where it is.
  set({"aaaa bbbb cccc ddddd", "yyyyyyyyyyyyyyyyy"});
  ed.MoveTo(1, 3);
  type("Z");
  EXPECT_EQ(lines(), (std::vector<std::string>{"aaZaa bbbb cccc", "ddddd",
                                               "yyyyyyyyyyyyyyyyy"}));
  EXPECT_EQ(ed.CurLine, 1);
  EXPECT_EQ(ed.CurCol, 4);
  // A line without a blank breaks at the line width.
  set({});
  type(std::string(21, 'q'));
  EXPECT_EQ(lines(), (std::vector<std::string>{std::string(20, 'q'), "q"}));
  EXPECT_EQ(ed.CurCol, 2);
}

TEST_F(EditorCoreTest, DeleteAtTheLineEndJoinsTheWordsThatFit) {
  set({"eins zwei", "drei vier fuenf sechs"});
  ed.MoveTo(1, 10);
  ed.HandleKey(KDel);
  // 11 columns are left: "drei vier" fits, "fuenf" not.
  EXPECT_EQ(lines(), (std::vector<std::string>{"eins zweidrei vier", "fuenf sechs"}));
  set({"eins", "zwei drei"});
  ed.MoveTo(1, 6);  // right of the end: the gap is filled with blanks
  ed.HandleKey(KDel);
  EXPECT_EQ(lines(), (std::vector<std::string>{"eins zwei drei"}));
  // Backspace in column 1 joins with the line above the same way.
  set({"oben", "unten"});
  ed.MoveTo(2, 1);
  ed.HandleKey(BckSp);
  EXPECT_EQ(lines(), (std::vector<std::string>{"obenunten"}));
  EXPECT_EQ(ed.CurCol, 5);
  // Trailing blanks of the line above give way: the words come to the cursor and keep
  // within the line width.
  set({"sechzehn zeichen    ", "abcd"});
  ed.MoveTo(2, 1);
  ed.HandleKey(BckSp);
  EXPECT_EQ(lines(), (std::vector<std::string>{"sechzehn zeichenabcd"}));
  // A first word too long for the rest of the line beeps and changes nothing.
  set({std::string(15, 'a'), "langeswort"});
  ed.MoveTo(1, 16);
  ed.HandleKey(KDel);
  EXPECT_EQ(lines(), (std::vector<std::string>{std::string(15, 'a'), "langeswort"}));
  EXPECT_EQ(beeps, 1);
  // On the last line Delete removes the character at the cursor as usual.
  set({"abc"});
  ed.MoveTo(1, 2);
  ed.HandleKey(KDel);
  EXPECT_EQ(lines(), (std::vector<std::string>{"ac"}));
}

TEST_F(EditorCoreTest, TabGoesToTheNextWordOfTheLineAbove) {
  set({"abcde   xyz", "", ""});
  ed.MoveTo(3, 1);  // the nearest non-blank line above counts
  ed.HandleKey(KTAB);
  EXPECT_EQ(ed.CurCol, 9);
  EXPECT_EQ(std::string(ed.Line(3)), std::string(8, ' '));
  ed.HandleKey(KTAB);
  EXPECT_EQ(ed.CurCol, 12);
  // Overwrite mode writes the blanks over the text.
  set({"ab cd", "123456"});
  ed.MoveTo(2, 1);
  ed.HandleKey(KIns);
  ed.HandleKey(KTAB);
  EXPECT_EQ(std::string(ed.Line(2)), "   456");
  EXPECT_EQ(ed.CurCol, 4);
  // Without a line above nothing happens.
  set({"text"});
  ed.HandleKey(KTAB);
  EXPECT_EQ(ed.CurCol, 1);
  EXPECT_FALSE(ed.Modified);
}

TEST_F(EditorCoreTest, LineKeys) {
  set({"erste", "zweite Zeile", "dritte"});
  ed.MoveTo(2, 7);
  ed.HandleKey(KRet);
  EXPECT_EQ(lines(), (std::vector<std::string>{"erste", "zweite", " Zeile", "dritte"}));
  EXPECT_EQ(ed.CurLine, 3);
  EXPECT_EQ(ed.CurCol, 1);
  ed.HandleKey(CtrlY);
  EXPECT_EQ(lines(), (std::vector<std::string>{"erste", "zweite", "dritte"}));
  ed.HandleKey(CtrlX);
  ed.HandleKey(AltY);
  EXPECT_EQ(lines(), (std::vector<std::string>{"erste", "zweite", "", "", "dritte"}));
  ed.MoveTo(2, 3);
  ed.HandleKey(CtrlBS);
  EXPECT_EQ(std::string(ed.Line(2)), "zw");
  ed.HandleKey(CtrlEnd);
  EXPECT_EQ(ed.CurLine, 5);
  EXPECT_EQ(ed.CurCol, 7);
  ed.HandleKey(CtrlHome);
  EXPECT_EQ(ed.CurLine, 1);
  ed.MoveTo(1, 1);
  ed.HandleKey(CtrlPgDn);
  EXPECT_EQ(ed.CurLine, 5);
  ed.HandleKey(CtrlPgUp);
  EXPECT_EQ(ed.CurLine, 1);
}

TEST_F(EditorCoreTest, EnterKeepsTheTextWhenTheLineTableGrows) {
  std::vector<std::string> text;
  for (int i = 0; i < 20; ++i) text.push_back("Zeile " + std::to_string(i + 1));
  set(text);  // the table is full: the next line makes it grow
  ed.MoveTo(20, 6);
  ed.HandleKey(KRet);
  EXPECT_EQ(std::string(ed.Line(20)), "Zeile");
  EXPECT_EQ(std::string(ed.Line(21)), " 20");
}

TEST_F(EditorCoreTest, PrefixKeysCountByTheirScanCode) {
  // Ctrl+K b (without Ctrl) marks the block start like Ctrl+K Ctrl+B.
  const Word plainB = 0x3062, plainK = 0x256B;
  ed.MoveTo(2, 4);
  keys({CtrlK, plainB});
  EXPECT_TRUE(ed.Block.BeginSet);
  EXPECT_EQ(ed.Block.FirstLine, 2);
  EXPECT_EQ(ed.Block.FirstColumn, 4);
  ed.MoveTo(1, 2);
  keys({CtrlK, CtrlB});
  EXPECT_EQ(ed.Block.FirstLine, 1);
  ed.MoveTo(3, 6);
  keys({CtrlK, plainK});
  EXPECT_TRUE(ed.Block.Shown);
  EXPECT_EQ(ed.Block.LastLine, 3);
  EXPECT_EQ(ed.Block.LastColumn, 6);
  keys({CtrlK, CtrlH});
  EXPECT_FALSE(ed.Block.Shown);
  // Ctrl+Q Y (German key position, upper case too) deletes to the line end.
  set({"abcdef", "ghijkl"});
  ed.MoveTo(1, 3);
  keys({CtrlQ, 0x2C59});
  EXPECT_EQ(std::string(ed.Line(1)), "ab");
  ed.MoveTo(2, 5);
  keys({CtrlQ, CtrlY});
  EXPECT_EQ(std::string(ed.Line(2)), "ghij");
  // The second key is taken by the prefix, not typed.
  keys({CtrlQ, 0x1E61});
  EXPECT_EQ(std::string(ed.Line(2)), "ghij");
  EXPECT_EQ(ed.Prefix, 0);
}

TEST_F(EditorCoreTest, CtrlQLRestoresTheLineAsTheCursorFoundIt) {
  set({"original", "andere"});
  ed.MoveTo(1, 9);
  type(" und mehr");
  ed.HandleKey(BckSp);
  keys({CtrlQ, 0x266C});
  EXPECT_EQ(std::string(ed.Line(1)), "original");
  // Leaving the line takes a new copy there.
  ed.MoveTo(1, 1);
  type("X");
  ed.HandleKey(KDn);
  ed.HandleKey(KUp);
  keys({CtrlQ, CtrlL});
  EXPECT_EQ(std::string(ed.Line(1)), "Xoriginal");
}

TEST_F(EditorCoreTest, InsertAndOverwrite) {
  set({"abcdef"});
  ed.MoveTo(1, 3);
  type("XY");
  EXPECT_EQ(std::string(ed.Line(1)), "abXYcdef");
  ed.HandleKey(KIns);
  EXPECT_FALSE(ed.InsertMode);
  type("12");
  EXPECT_EQ(std::string(ed.Line(1)), "abXY12ef");
  ed.HandleKey(BckSp);
  EXPECT_EQ(std::string(ed.Line(1)), "abXY1 ef");  // overwrite: a blank
  ed.MoveTo(1, 12);
  type("z");  // right of the end: padded
  EXPECT_EQ(std::string(ed.Line(1)), "abXY1 ef   z");
  EXPECT_TRUE(ed.Modified);
}

TEST_F(EditorCoreTest, AutomaticInsertions) {
  std::tm moment{};
  moment.tm_year = 94;
  moment.tm_mon = 0;
  moment.tm_mday = 1;
  moment.tm_hour = 13;
  moment.tm_min = 45;
  dos::machineDos().clock().freeze(moment);
  TEditorCore wide(60, 10, 250);
  wide.OnBeep = [this] { ++beeps; };
  wide.HandleKey(AltN);  // no session: nothing but a beep
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(wide.Line(1).size(), 0u);
  int asked = 0;
  wide.Services.UserName = [&asked] {
    ++asked;
    return String(std::string(50, 'N'));
  };
  wide.HandleKey(AltN);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(std::string(wide.Line(1)), std::string(kUserNameLen, 'N'));
  wide.HandleKey(KRet);
  wide.HandleKey(AltD);
  wide.HandleKey(0x3920);
  wide.HandleKey(AltT);
  EXPECT_EQ(std::string(wide.Line(2)), "Sa 01.01.94 13:45");
  // In overwrite mode the insertion writes over the text, also where it is the same.
  wide.MoveTo(2, 1);
  wide.HandleKey(KIns);
  wide.SetLine(2, "Sa 01.01.00 00:00");
  wide.HandleKey(AltD);
  EXPECT_EQ(std::string(wide.Line(2)), "Sa 01.01.94 00:00");
  EXPECT_EQ(wide.CurCol, 12);
  dos::machineDos().clock().freeze(std::nullopt);
  // An insertion wraps like typing.
  ed.Services.UserName = [] { return String("Anna Beispielname"); };
  type("Mit Dank, ");
  ed.HandleKey(AltN);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Mit Dank, Anna", "Beispielname"}));
}

TEST_F(EditorCoreTest, UsedLengthAndLineIterationSkipTrailingBlankLines) {
  set({"eins  ", "", "zwei ", "   ", ""});
  EXPECT_EQ(ed.UsedLength(), 3);
  std::vector<std::string> seen;
  EXPECT_TRUE(ed.ForEachLine([&](int, std::string_view s) {
    seen.emplace_back(s);
    return true;
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"eins", "", "zwei"}));
  seen.clear();
  EXPECT_FALSE(ed.ForEachLine([&](int n, std::string_view s) {
    seen.emplace_back(s);
    return n < 1;
  }));
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(std::string(ed.GetLine(0)), "eins  ");  // the current line
  EXPECT_EQ(ed.GetLine(99).size(), 0u);
}

}  // namespace
}  // namespace lx::editor
