// Blocks, line drawing and the transfers, without a screen: copy, move, delete and frame,
// the box characters and their arms, drawing steps, the block and clipboard files, the
// data transfer file and the screen import, on a temporary drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/box_chars.h"
#include "editor/editor_core.h"
#include "platform/dos/dos.h"
#include "tests/platform_dos/temp_drive.h"

namespace lx::editor {
namespace {

class EditorBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ed.OnBeep = [this] { ++beeps; };
    drive.map();
  }
  void TearDown() override {
    drive.unmap();
  }
  void set(const std::vector<std::string>& lines) {
    ed.Clear();
    ed.SetLine(1, lines.empty() ? "" : lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) ed.InsertLine(static_cast<int>(i), lines[i]);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (int n = 1; n <= ed.LineCount(); ++n) v.emplace_back(ed.Line(n));
    return v;
  }
  // Marks the block from (l1, c1) to (l2, c2) with Ctrl+K B and Ctrl+K K.
  void mark(int l1, int c1, int l2, int c2) {
    ed.MoveTo(l1, c1);
    ed.HandleKey(CtrlK);
    ed.HandleKey(CtrlB);
    ed.MoveTo(l2, c2);
    ed.HandleKey(CtrlK);
    ed.HandleKey(CtrlK);
  }
  void keys(std::initializer_list<Word> ks) {
    for (Word k : ks) ed.HandleKey(k);
  }
  void useServices() {
    ed.Services.UserId = [] { return uint32_t{0x2A}; };
    ed.Services.ProgramDir = "C:\\";
  }
  testing::TempDriveC drive;
  testing::TempTree& tree = drive.tree;
  TEditorCore ed{60, 10, 250};
  int beeps = 0;
};

TEST(BoxChars, EveryCharacterHasItsOwnArms) {
  EXPECT_EQ(ArmsOf('\xB3'), 0x09);  // │
  EXPECT_EQ(ArmsOf('\xB4'), 0x0B);  // ┤
  EXPECT_EQ(ArmsOf('\xB5'), 0x29);  // ╡
  EXPECT_EQ(ArmsOf('\xB6'), 0x92);  // ╢
  for (int c = 179; c <= 218; ++c) EXPECT_EQ(BoxCharOf(ArmsOf(static_cast<char>(c))), static_cast<char>(c));
  EXPECT_EQ(ArmsOf('x'), 0);
  EXPECT_FALSE(BoxCharOf(0x01).has_value());
}

TEST_F(EditorBlockTest, DrawingTurnsCornersAndCrossesLines) {
  keys({KF6, KRight, KRight, KDn});
  EXPECT_EQ(std::string(ed.Line(1)), "\xC4\xC4\xBF");  // ──┐
  EXPECT_EQ(ed.CurLine, 2);
  EXPECT_EQ(ed.CurCol, 3);
  keys({KRet});  // finishes with the arm back only: none exists alone, so a blank
  EXPECT_FALSE(ed.Drawing.On);
  EXPECT_EQ(std::string(ed.Line(2)), "   ");
  struct Case {
    bool doubleStyle;
    char crossing;
  } cases[] = {{false, '\xC5'}, {true, '\xD7'}};  // ┼ and ╫
  for (const Case& c : cases) {
    set({"", "\xC4\xC4\xC4"});
    ed.Drawing = {};
    ed.MoveTo(1, 2);
    keys({KF6});
    if (c.doubleStyle) keys({ShiftF6});
    keys({KDn, KDn});
    EXPECT_EQ(ed.Line(2)[1], c.crossing) << c.doubleStyle;
  }
  // Any other key ends the drawing and is handled as usual.
  keys({0x1E61});
  EXPECT_FALSE(ed.Drawing.On);
  EXPECT_EQ(ed.Line(3)[1], 'a');
}

// Switched on over a box character, the first step adds no arm back: it branches off the
// existing line.
TEST_F(EditorBlockTest, DrawingStartedOnABoxCharacterBranchesOffIt) {
  struct Case {
    Word key;
    char start, branch;
  } cases[] = {
      {KRight, '\xB3', '\xC3'},  // from a vertical line to the right: ├
      {KLeft, '\xB3', '\xB4'},   // to the left: ┤
      {KDn, '\xC4', '\xC2'},     // from a horizontal line down: ┬
  };
  for (const Case& c : cases) {
    set({"", std::string(" ") + c.start});
    ed.Drawing = {};
    ed.MoveTo(2, 2);
    keys({KF6, c.key});
    EXPECT_EQ(ed.Line(2)[1], c.branch) << c.key;
  }
}

TEST_F(EditorBlockTest, CopyMoveAndDelete) {
  set({"abcdef", "ghijkl", "mnopqr"});
  mark(1, 2, 2, 4);  // "bc" and "hi"
  ed.MoveTo(3, 7);
  keys({KF7});
  EXPECT_EQ(lines(), (std::vector<std::string>{"abcdef", "ghijkl", "mnopqrbc", "      hi"}));
  EXPECT_EQ(ed.Block.FirstLine, 3);
  EXPECT_EQ(ed.Block.FirstColumn, 7);
  // Move to the left of the block: the source goes first.
  set({"abcdef", "ghijkl"});
  mark(1, 4, 2, 6);  // "de" and "jk"
  ed.MoveTo(1, 1);
  keys({CtrlK, CtrlV});
  EXPECT_EQ(lines(), (std::vector<std::string>{"deabcf", "jkghil"}));
  // Move to the right of it: the source is blanked after the copy.
  set({"abcdef", "ghijkl"});
  mark(1, 2, 2, 3);  // "b" and "h"
  ed.MoveTo(1, 8);
  keys({ShiftF7});
  EXPECT_EQ(lines(), (std::vector<std::string>{"a cdef b", "g ijkl h"}));
  keys({CtrlF7});  // the moved block
  EXPECT_EQ(lines(), (std::vector<std::string>{"a cdef ", "g ijkl "}));
  EXPECT_FALSE(ed.Block.Shown);
  keys({KF7});  // no shown block: nothing
  EXPECT_EQ(lines(), (std::vector<std::string>{"a cdef ", "g ijkl "}));
}

TEST_F(EditorBlockTest, FrameNeedsTwoColumns) {
  set({"", "", ""});
  mark(1, 1, 3, 4);
  keys({CtrlK, CtrlF});
  EXPECT_EQ(lines(), (std::vector<std::string>{"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"}));
  EXPECT_FALSE(ed.Block.Shown);
  set({"", ""});
  keys({ShiftF6});
  mark(1, 1, 2, 3);
  keys({CtrlF6});
  EXPECT_EQ(lines(), (std::vector<std::string>{"\xC9\xBB", "\xC8\xBC"}));
  set({"", ""});
  mark(1, 2, 2, 3);  // one column
  keys({CtrlF6});
  EXPECT_EQ(lines(), (std::vector<std::string>{"", ""}));
}

TEST_F(EditorBlockTest, BlockFilesAndTheClipboard) {
  set({"Anfang Ende", "zweite Zeile"});
  mark(1, 1, 2, 7);
  ed.AskFileName = [](String& name) {
    name = "C:\\BLOCK.TXT";
    return true;
  };
  keys({CtrlK, CtrlW});
  EXPECT_EQ(tree.read("BLOCK.TXT"), "Anfang\r\nzweite\r\n");
  keys({CtrlIns});  // without services: a beep and no file
  EXPECT_EQ(beeps, 1);
  useServices();
  keys({CtrlIns});
  EXPECT_EQ(tree.read("LX00002A.CLP"), "Anfang\r\nzweite\r\n");
  set({"", "x"});
  ed.MoveTo(2, 3);
  keys({ShiftIns});
  EXPECT_EQ(lines(), (std::vector<std::string>{"", "x Anfang", "  zweite"}));
  ed.MoveTo(1, 1);
  keys({CtrlK, CtrlR});
  EXPECT_EQ(std::string(ed.Line(1)), "Anfang");
  // A missing clipboard file is a load error.
  int errors = 0;
  ed.ReportLoadError = [&errors](const TLoadResult& r) {
    errors += r.Failed && r.ErrorInfo == 2;
  };
  tree.write("LX00002A.CLP", "");
  std::remove(tree.path("LX00002A.CLP").c_str());
  keys({ShiftIns});
  EXPECT_EQ(errors, 1);
}

TEST_F(EditorBlockTest, DataTransferFileInTheSpreadsheetLayout) {
  set({"A   ", "B"});
  mark(1, 1, 2, 3);
  std::vector<std::string> typed;
  keys({AltF4});  // no kernel: a beep
  EXPECT_EQ(beeps, 1);
  useServices();
  ed.Services.TemporaryLeave = [&typed](std::string_view f) { typed.emplace_back(f); };
  Byte layout = 3;
  ed.AskTransferLayout = [&layout] { return layout; };
  keys({AltF4});
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0], "C:\\LX00002A.EXP");
  EXPECT_EQ(tree.read("LX00002A.EXP"), std::string("'\0A\0\0P'\0B\0\0P", 12));
  auto attr = dos::machineDos().getAttributes("C:\\LX00002A.EXP");
  ASSERT_EQ(attr.error, 0);
  EXPECT_TRUE(attr.value & dos::kAttrHidden);
  // Without a shown block the file is empty; nothing chosen ends without a leave.
  ed.Block.Shown = false;
  layout = 4;
  keys({AltF4});
  EXPECT_EQ(tree.read("LX00002A.EXP"), "");
  layout = 0;
  keys({AltF4});
  EXPECT_EQ(typed.size(), 2u);
  // A file that cannot be created: nothing to type, the leave still happens.
  ed.Services.ProgramDir = "C:\\FEHLT\\";
  layout = 1;
  keys({AltF4});
  ASSERT_EQ(typed.size(), 3u);
  EXPECT_EQ(typed[2], "");
}

TEST_F(EditorBlockTest, ScreenImportOverwritesFromTheCursor) {
  set({"1234567890", "abc"});
  int askedWidth = 0, askedHeight = 0;
  ed.Services.ImportScreen = [&](int w, int h) {
    askedWidth = w;
    askedHeight = h;
    return std::vector<String>{"XY", "PQR"};
  };
  ed.SetLineWidth(20);
  ed.MoveTo(1, 5);
  keys({KF4});
  EXPECT_EQ(askedWidth, 16);
  EXPECT_EQ(askedHeight, 25);
  EXPECT_EQ(lines(), (std::vector<std::string>{"1234XY7890", "abc PQR"}));
  EXPECT_EQ(ed.CurLine, 1);
  EXPECT_EQ(ed.CurCol, 8);
}

}  // namespace
}  // namespace lx::editor
