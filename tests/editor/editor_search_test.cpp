// The search: the proposed text, plain and case-blind matching, the walk from the top
// and on after the last match, Ctrl+Q F and Ctrl+L, and the phonetic codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_core.h"
#include "editor/phonetic.h"
#include "shared/cp437.h"

namespace lx::editor {
namespace {

TEST(PhoneticCode, Codes) {
  struct Case {
    std::string_view text, code;
  } cases[] = {
      {"Meier", "M600"}, {"Mayer", "M600"}, {"Schmidt", "S253"}, {"Schmitt", "S253"},
      {"", "0000"},      {"a", "A000"},     {"Pfeffer", "P160"}, {"Lloyd", "L430"},
      {"xbbb", "X100"},  {"ller", "L460"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(PhoneticCode(c.text)), c.code) << c.text;
}

TEST(SearchText, ProposalIsTheWordAroundTheCursorUpToColumn50) {
  EXPECT_EQ(std::string(ProposeSearchText("Hallo liebe Welt", 9)), "liebe");
  EXPECT_EQ(std::string(ProposeSearchText("Hallo liebe Welt", 1)), "Hallo");
  EXPECT_EQ(std::string(ProposeSearchText(std::string(45, 'x') + " abcdefghij", 48)),
            "abcd");
  EXPECT_EQ(std::string(ProposeSearchText("", 5)), "");
}

class SearchTest : public ::testing::Test {
 protected:
  SearchTest() : ed(60, 10, 250) {
    ed.SetLine(1, "kein Treffer hier");
    ed.InsertLine(1, "Der Hund und der Hund");
    ed.InsertLine(2, "nichts");
    ed.InsertLine(3, "ein HUND am Ende");
    ed.AskSearch = [this](TSearchRec& rec) {
      ++dialogs;
      proposed = std::string(rec.Text);
      rec.Text = wanted;
      rec.Options = options;
      return answer;
    };
  }
  void search() {
    ed.HandleKey(CtrlQ);
    ed.HandleKey(0x2166);  // f
  }
  TEditorCore ed;
  int dialogs = 0;
  std::string proposed;
  std::string wanted = "hund";
  Byte options = 0;
  bool answer = true;
};

TEST_F(SearchTest, NewSearchStartsAtTheTopAndCtrlLGoesOn) {
  ed.MoveTo(4, 5);  // below the first match, on "HUND"
  search();
  EXPECT_EQ(proposed, "HUND");
  EXPECT_EQ(ed.CurLine, 2);
  EXPECT_EQ(ed.CurCol, 5);
  ed.HandleKey(CtrlL);  // the second one on the same line
  EXPECT_EQ(ed.CurLine, 2);
  EXPECT_EQ(ed.CurCol, 18);
  ed.HandleKey(CtrlL);
  EXPECT_EQ(ed.CurLine, 4);
  EXPECT_EQ(ed.CurCol, 5);
  ed.HandleKey(CtrlL);  // no further match: the cursor stays
  EXPECT_EQ(ed.CurLine, 4);
  EXPECT_EQ(ed.CurCol, 5);
  EXPECT_EQ(dialogs, 1);
  search();  // a new dialog starts at the top again
  EXPECT_EQ(ed.CurLine, 2);
  EXPECT_EQ(ed.CurCol, 5);
}

TEST_F(SearchTest, MatchCaseAndCancel) {
  options = so_MatchCase;
  wanted = "HUND";
  search();
  EXPECT_EQ(ed.CurLine, 4);
  answer = false;
  ed.MoveTo(1, 1);
  search();
  EXPECT_EQ(ed.CurLine, 1);  // cancelled: nothing searched
  EXPECT_EQ(ed.Search->Text, "HUND");
  ed.HandleKey(CtrlL);  // the opened dialog set the record back to the top
  EXPECT_EQ(ed.CurLine, 4);
  EXPECT_EQ(ed.CurCol, 5);
}

TEST_F(SearchTest, CtrlLWithoutARecordOpensTheDialog) {
  ed.HandleKey(CtrlL);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(ed.CurLine, 2);
}

TEST_F(SearchTest, PhoneticSearchComparesTheCodesOfWords) {
  ed.Clear();
  ed.SetLine(1, "Herr Mayer und Schmitt");
  ed.InsertLine(1, "M\x81ller");  // the umlaut ends a word: "M" and "ller"
  options = so_Phonetic;
  wanted = "Meier";
  search();
  EXPECT_EQ(ed.CurLine, 1);
  EXPECT_EQ(ed.CurCol, 6);
  wanted = "Schmidt";
  search();
  EXPECT_EQ(ed.CurCol, 16);
  wanted = "Lehler";  // L460, the code of "ller"
  search();
  EXPECT_EQ(ed.CurLine, 2);
  EXPECT_EQ(ed.CurCol, 3);
  wanted = "M\x81ller";  // M460 is no word's code there
  ed.MoveTo(1, 1);
  search();
  EXPECT_EQ(ed.CurLine, 1);
  EXPECT_EQ(ed.CurCol, 1);
}

}  // namespace
}  // namespace lx::editor
