/*
 * Checks the routines that write text, attributes and whole cells to the screen, including their
 * markup, their clipping and the hiding of the mouse pointer. Each test starts from a screen
 * cleared to attribute 17h, so untouched cells can be told from written ones. Results are read
 * back through CellAt and attrAt, or through the headless presentation when it matters what is
 * really displayed.
 */
#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace lx {
namespace {

class WritersTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ClearScreen(0x17);
  }
};

TEST_F(WritersTest, WriteMarkedHighlightsBetweenTildesAndKeepsOtherAttributes) {
  FillAttr(3, 3, 0x30, 2);  // a different attribute under the '-' and the 'S'
  WriteMarked(0, 3, "~F10~-Senden");
  EXPECT_EQ(screen->row(3), "F10-Senden");
  for (int x = 0; x < 3; ++x) EXPECT_EQ(attrAt(x, 3), 0x1F) << x;  // (0x17 & F0) | Hell
  EXPECT_EQ(attrAt(3, 3), 0x30);
  EXPECT_EQ(attrAt(4, 3), 0x30);
  EXPECT_EQ(attrAt(5, 3), 0x17);
  EXPECT_EQ(attrAt(9, 3), 0x17);
  EXPECT_EQ(CellAt(10, 3).Zeichen, ' ');  // 9 cells written, markup occupies none
  EXPECT_EQ(CellAt(9, 3).Zeichen, 'n');
}

TEST_F(WritersTest, WriteMarkedLiteralBytesShowTheFollowingCharacter) {
  // Byte 1 or byte 0 makes the next character literal, so both tildes appear and switch no
  // highlight. The explicit length keeps the zero byte in the text.
  WriteMarked(0, 0, std::string_view("a\x01~b\x00~c", 7));
  EXPECT_EQ(screen->row(0), "a~b~c");
  EXPECT_EQ(attrAt(1, 0), 0x17);
  EXPECT_EQ(attrAt(3, 0), 0x17);
}

// Here byte 0 followed by an attribute opens a run and the next byte 0 closes it: in the third
// case b and c get 2Fh and d is back at 4Eh. Attribute EEh gives the highlight of the base colour,
// 4Fh. Byte 1 still makes the next byte literal, even a zero.
TEST_F(WritersTest, WriteAttrMarkedRunsHighlightsAndLiterals) {
  struct Case {
    std::string_view text;
    std::string_view shown;
    std::vector<Byte> attrs;
  } cases[] = {
      {"ab~", "ab", {0x4E, 0x4E}},  // a trailing ~ changes nothing already written
      {"a~b~c", "abc", {0x4E, 0x4F, 0x4E}},
      {std::string_view("a\x00\x2F"
                        "bc\x00"
                        "d",
                        7),
       "abcd",
       {0x4E, 0x2F, 0x2F, 0x4E}},
      {std::string_view("\x00\xEEx\x00y", 5), "xy", {0x4F, 0x4E}},
      {std::string_view("\x01~\x01\x00z", 5), std::string_view("~\0z", 3), {0x4E, 0x4E, 0x4E}},
      {std::string_view("q\x00", 2), "q", {0x4E}},
  };
  for (const Case& c : cases) {
    ClearScreen(0x07);
    WriteAttrMarked(2, 1, 0x4E, c.text);
    for (size_t i = 0; i < c.attrs.size(); ++i) {
      EXPECT_EQ(CellAt(static_cast<int>(2 + i), 1).Zeichen, static_cast<Byte>(c.shown[i]));
      EXPECT_EQ(attrAt(static_cast<int>(2 + i), 1), c.attrs[i]) << i;
    }
    // The cell after the text must keep its attribute, which shows that markup bytes take up no
    // cell.
    EXPECT_EQ(attrAt(static_cast<int>(2 + c.attrs.size()), 1), 0x07);
  }
}

TEST_F(WritersTest, FillAttrKeepChangesTheRowBackgroundButKeepsTheHotkeyLetter) {
  WriteAttrMarked(0, 5, 0x70, "  ~S~enden  ");
  ASSERT_EQ(attrAt(2, 5), 0x7F);
  FillAttrKeep(0, 5, 0x1E, 12);
  // The S had 7Fh, so it takes the new background but stays bright: 1Fh. The others become 1Eh
  // outright.
  for (int x = 0; x < 12; ++x) EXPECT_EQ(attrAt(x, 5), x == 2 ? 0x1F : 0x1E) << x;
}

TEST_F(WritersTest, FillersSetCharactersAttributesAndBackgrounds) {
  WriteStrAttr(0, 0, 0x4A, "abcdef");
  FillSpaces(1, 0, 2);
  FillBackground(3, 0, 0x2F, 2);
  FillAttr(5, 0, 0x0C, 1);
  EXPECT_EQ(screen->row(0), "a  def");
  EXPECT_EQ(attrAt(1, 0), 0x4A);
  // Only the background half comes from 2Fh; the foreground Ah of 4Ah remains.
  EXPECT_EQ(attrAt(3, 0), 0x2A);
  EXPECT_EQ(attrAt(4, 0), 0x2A);
  EXPECT_EQ(attrAt(5, 0), 0x0C);
  ScreenCharTyp cells[2] = {{'X', 0x11}, {'Y', 0x22}};
  WriteCells(78, 24, cells, 2);
  EXPECT_EQ(CellAt(79, 24).Zeichen, 'Y');
  EXPECT_EQ(attrAt(78, 24), 0x11);
}

TEST_F(WritersTest, TextsRunOnIntoTheNextRowButNeverPastTheScreen) {
  WriteStrAttr(78, 0, 0x07, "abc");
  EXPECT_EQ(CellAt(0, 1).Zeichen, 'c');
  // Only x and y fit into the last two cells; the rest is cut off.
  WriteStrAttr(78, 24, 0x07, "xyz-overflow");
  // The first three characters lie before the screen and are skipped, so A lands in column 0.
  WriteChars(-3, 0, "123A");
  EXPECT_EQ(CellAt(0, 0).Zeichen, 'A');
  EXPECT_EQ(CellAt(79, 24).Zeichen, 'y');
  // The rectangle is clipped on all sides to columns 0 to 79 of rows 23 and 24.
  ClearRect(-5, 23, 200, 300, 0x70);
  EXPECT_EQ(attrAt(0, 23), 0x70);
  EXPECT_EQ(attrAt(79, 24), 0x70);
  EXPECT_EQ(attrAt(0, 22), 0x17);
}

TEST_F(WritersTest, WritersHideThePointerAroundEachCall) {
  InitMouse();
  StartMouse();
  ASSERT_TRUE(m().mouse.visible());
  int hides = 0;
  pc::InterruptVector previous;
  // Function 2 of interrupt 33h hides the pointer. The hook counts such calls and passes every
  // call on, so the driver keeps working.
  previous = m().ints.hook(0x33, pc::makeVector([&](pc::Regs& r) {
                             if (r.ax == 2) ++hides;
                             pc::callVector(previous, r);
                           }));
  WriteMarked(0, 0, "~A~bc");
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(m().mouse.visible());
  // The hook refers to local variables of this test, so it has to go before they do.
  m().ints.set(0x33, previous);
}

TEST_F(WritersTest, SavedScreenTakesTheDrawingUntilItIsRestored) {
  WriteChars(0, 0, "old");
  TScreen buf;
  SaveScreen(buf);
  EXPECT_EQ(buf[0][0].Zeichen, 'o');
  WriteChars(0, 0, "new");
  EXPECT_EQ(screen->row(0), "old");  // the real screen shows nothing of it yet
  RestoreScreen(buf);
  EXPECT_EQ(screen->row(0), "new");
  DrawOnScreen();
  TScreen copy;
  CopyScreen(buf, copy);
  // buf itself received the new text, as drawing was directed there after SaveScreen.
  EXPECT_EQ(copy[0][2].Zeichen, 'w');
}

}  // namespace
}  // namespace lx
