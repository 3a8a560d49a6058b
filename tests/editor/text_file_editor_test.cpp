// The installer's text file editor on a temporary drive: the title, loading with tabs and
// long lines, saving with F2, Alt+S and on closing after a change, no write without a
// change, and a file that cannot be written.
#include <string>

#include "install/install_state.h"
#include "install/text_file_editor.h"
#include "platform/dos/dos.h"
#include "tests/platform_dos/temp_drive.h"
#include "tests/toolkit/tk_fixture.h"

namespace lx::install {

// The installer's state, which the main flow owns in the program.
InstallState& State() {
  static InstallState state;
  return state;
}

namespace {

class TextFileEditorTest : public TkTest {
 protected:
  void SetUp() override {
    TkTest::SetUp();
    drive.map();
    State().language = Language::German;
  }
  void TearDown() override {
    drive.unmap();
    TkTest::TearDown();
  }
  // Alt+C reaches the global handler, which keeps the screen of that moment.
  void captureOnAltC() {
    GlobalCommandHandler = [this](Word) { captured = screen->screenText(); };
  }
  std::string captured;
  testing::TempDriveC drive;
  testing::TempTree& tree = drive.tree;
};

TEST_F(TextFileEditorTest, LoadsTabsAndLongLinesAndSavesWithF2) {
  std::string longLine(300, 'x');
  tree.write("TLD.INI", "a\tb\n" + longLine + "\n[LINE]\r\n");
  captureOnAltC();
  screen->keys({AltC, KDn, KDn, KEnd});
  screen->type("=1");
  screen->keys({KF2, KESC});
  EditTextFile("c:\\tld.ini");
  EXPECT_NE(captured.find("TEXTEDITOR: C:\\TLD.INI"), std::string::npos);
  EXPECT_NE(captured.find("a        b"), std::string::npos);
  EXPECT_NE(captured.find("    1:1"), std::string::npos);  // the status line
  // A line longer than 250 characters comes in two lines; every line ends in CR LF.
  EXPECT_EQ(tree.read("TLD.INI"), "a        b\r\n" + std::string(250, 'x') + "\r\n" +
                                      std::string(50, 'x') + "=1\r\n[LINE]\r\n");
}

TEST_F(TextFileEditorTest, ClosingWritesOnlyAfterAChange) {
  const std::string original = "eins\tzwei\ndrei\n";
  tree.write("A.INI", original);
  screen->keys({KDn, KDn, KDn, KESC});  // moving around changes nothing
  EditTextFile("C:\\A.INI");
  EXPECT_EQ(tree.read("A.INI"), original);

  screen->keys({KEnd});
  screen->type("!");
  screen->keys({KESC});
  EditTextFile("C:\\A.INI");
  EXPECT_EQ(tree.read("A.INI"), "eins        zwei!\r\ndrei\r\n");
}

TEST_F(TextFileEditorTest, AltSSavesAndLeavesNothingToWriteOnClose) {
  tree.write("B.INI", "alt\r\n");
  GlobalCommandHandler = [this](Word) { tree.write("B.INI", "von aussen"); };
  screen->type("neu ");
  screen->keys({AltS, AltC, KESC});
  EditTextFile("C:\\B.INI");
  // Saved by Alt+S; the text was not changed after that, so closing did not write again.
  EXPECT_EQ(tree.read("B.INI"), "von aussen");
}

TEST_F(TextFileEditorTest, AMissingFileStartsEmptyAndIsCreated) {
  screen->type("NEU");
  screen->keys({KESC});
  EditTextFile("C:\\NEU.INI");
  EXPECT_EQ(tree.read("NEU.INI"), "NEU\r\n");
}

TEST_F(TextFileEditorTest, AFileThatCannotBeWrittenGivesAMessageAndKeepsTheText) {
  tree.write("RO.INI", "fest\r\n");
  ASSERT_EQ(dos::machineDos().setAttributes("C:\\RO.INI", dos::kAttrReadOnly), 0);
  int messages = 0;
  bool shown = false;
  IdleHook = [&] {
    std::string now = screen->screenText();
    bool box = now.find("kann nicht") != std::string::npos &&
               now.find("geschrieben werden") != std::string::npos;
    if (box && !shown) {
      captured = now;
      ++messages;
    }
    shown = box;
  };
  screen->type("x");
  // F2: the message; Esc closes it. Esc on the window: the message again, the window
  // stays; Esc closes the box, a further Esc without a change leaves the window.
  screen->keys({KF2, KESC, KESC, KRet, KESC});
  EditTextFile("C:\\RO.INI");
  IdleHook = nullptr;
  EXPECT_EQ(messages, 2);
  EXPECT_NE(captured.find("RO.INI"), std::string::npos);
  EXPECT_EQ(tree.read("RO.INI"), "fest\r\n");
}

TEST_F(TextFileEditorTest, AFileLongerThanTheEditorIsNotOpened) {
  std::string text;
  for (int i = 0; i < 4001; ++i) text += "x\r\n";
  tree.write("LANG.INI", text);
  IdleHook = [this] {
    if (captured.empty()) captured = screen->screenText();
  };
  screen->keys({KESC});  // closes the message; no editor window follows
  EditTextFile("C:\\LANG.INI");
  IdleHook = nullptr;
  EXPECT_NE(captured.find("mehr als"), std::string::npos);
  EXPECT_NE(captured.find("4000 Zeilen"), std::string::npos);
  EXPECT_EQ(captured.find("TEXTEDITOR"), std::string::npos);
  EXPECT_EQ(tree.read("LANG.INI"), text);
}

}  // namespace
}  // namespace lx::install
