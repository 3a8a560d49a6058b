// Message boxes: layout and line breaks, highlighted text, symbols, the warning box's
// keys, Ask and its answers, the English label set.
#include <string>

#include "shared/cp437.h"
#include "tk_fixture.h"
#include "toolkit/key_labels.h"
#include "toolkit/keyboard.h"
#include "toolkit/message_box.h"

namespace lx {
namespace {

using namespace lx::literals;

class MessageBoxTest : public TkTest {
 protected:
  void SetUp() override {
    TkTest::SetUp();
    // A known attribute over the whole screen lets the tests tell shadowed cells from untouched
    // ones.
    ClearScreen(0x07);
  }
  void TearDown() override {
    // The label sets are global, so a test that switches to English must not leave them for the
    // next one.
    UseGermanLabels();
    TkTest::TearDown();
  }
  // The rows of the screen from `top`, `count` of them, from column `left`, `width` wide.
  std::vector<std::string> rows(int left, int top, int width, int count) {
    std::vector<std::string> r;
    for (int y = top; y < top + count; ++y)
      r.push_back(cp437ToUtf8(
          screen->rowCp437(y).substr(static_cast<size_t>(left), static_cast<size_t>(width))));
    return r;
  }
  size_t tones() { return screen->toneEvents().size(); }
};

TEST_F(MessageBoxTest, TwoLineBreaksInARowLeaveAnEmptyLine) {
  // The byte \xFC breaks the line. Two of them give three lines, the middle one empty, and with
  // the top frame row, the blank row under it and the bottom row the height is 6.
  TMsgWin box(0, "Titel", "Eins\xFC\xFCZwei");
  box.Paint();
  EXPECT_EQ(box.LinesAdded, 3);
  ASSERT_EQ(box.Width, 20);
  ASSERT_EQ(box.Height, 6);
  EXPECT_EQ(rows(box.Left, box.Top, 20, 6), (std::vector<std::string>{
                                                "┌≡     Titel      ?┐",
                                                "│                  │",
                                                "│       Eins       │",
                                                "│                  │",
                                                "│       Zwei       │",
                                                "└        ESC-Abbr. ┘",
                                            }));
  EXPECT_EQ(attrAt(box.Left + 20, box.Top + 1), kShadowAttr);
  EXPECT_EQ(attrAt(box.Left + 21, box.Top + 6), kShadowAttr);
  // The shadow is shifted to the right, so the row below the box is still untouched near its left
  // end.
  EXPECT_EQ(attrAt(box.Left + 1, box.Top + 6), 0x07);
}

TEST_F(MessageBoxTest, HighlightedTextCountsWithoutItsMarks) {
  TMsgWin box(0, "", "Fehler\xFA: ~12345678901234567890~");
  box.Paint();
  // "Fehler" with the three characters after it takes 9 columns and the digits 20; the tildes take
  // none. Four more for the frame and padding give 33, and the first digit stands at offset 9.
  EXPECT_EQ(box.Width, 9 + 20 + 4);
  int x = box.Left + 2, y = box.Top + 2;
  EXPECT_EQ(charAt(x + 9, y), '1');
  EXPECT_EQ(attrAt(x + 9, y), (Colors.Window & 0xF0) | Colors.Hell);
  EXPECT_EQ(attrAt(x, y), Colors.Window);
}

TEST_F(MessageBoxTest, LongLineWidensToTheScreenAndTextIsCut) {
  std::string line(77, 'x');
  TMsgWin wide(0, "", line);
  wide.Paint();
  // The line would need 77 + 4 = 81 columns, one more than the screen has, so the width stops at
  // 80 and the box starts at column 0.
  EXPECT_EQ(wide.Width, 80);
  EXPECT_EQ(wide.Left, 0);
  delete new TMsgWin(0, "", std::string(300, 'y'));  // never opened: nothing to restore
  TMsgWin longest(0, std::string(200, 't'), std::string(255, 'y'));
  longest.Paint();
  EXPECT_EQ(longest.Width, 80);
  EXPECT_EQ(charAt(79, longest.Top), 0xBF);  // the text stops before the frame
  EXPECT_EQ(charAt(79, longest.Top + 2), 0xB3);
}

TEST_F(MessageBoxTest, SymbolBoxLayout) {
  TMsgWin box(1, "A C H T U N G", "Datei fehlt.");
  box.Paint();
  EXPECT_EQ(box.Width, 20 + 9);  // the start width, then the symbol's columns
  EXPECT_EQ(box.Height, 8);
  // The text normally starts at column 2 and moves right by the same 9 columns that widen the box.
  // The symbol covers rows 2 to 5 and its shadow row 6, which with the bottom frame row gives the
  // height of 8.
  EXPECT_EQ(box.TextColumn, 11);
  EXPECT_EQ(charAt(box.Left + 11, box.Top + 2), 'D');
  // The symbol: 8 x 4 cells at (2, 2) in its own attribute, its shadow right and below.
  EXPECT_EQ(attrAt(box.Left + 2, box.Top + 2), 0x70);
  EXPECT_EQ(attrAt(box.Left + 9, box.Top + 5), 0x70);
  EXPECT_EQ(charAt(box.Left + 10, box.Top + 3), 0xDB);
  EXPECT_EQ(charAt(box.Left + 3, box.Top + 6), 0xDF);
}

TEST_F(MessageBoxTest, PlainBoxEndsWithEnterOrEsc) {
  // The key is queued first, because MessageBox returns only after the box has been answered.
  screen->key(KRet);
  EXPECT_EQ(MessageBox(0, "Info", "Fertig."), cmOk);
  screen->key(KESC);
  EXPECT_EQ(MessageBox(2, "Info", "Fertig."), cmCancel);
}

TEST_F(MessageBoxTest, AskAnswersAndIgnoresTypedAhead) {
  struct Case {
    std::vector<Word> keys;
    Word answer;
    size_t beeps;  // keys that were not labels
  } cases[] = {
      {{0x246A}, cmYes, 0},                                   // lower-case j
      {{0x244A}, cmYes, 0},                                   // J
      {{0x316E}, cmNo, 0},                                    // n
      {{KESC}, cmCancel, 0}, {{KRet, KF5, 0x316E}, cmNo, 2},  // Enter and F5 only beep
  };
  for (const Case& k : cases) {
    // The stuffed key is a j, which would answer yes. The cases that expect no or cancel therefore
    // fail if the box does not flush the keyboard first.
    StuffKey(0x246A);  // typed before the box appeared: flushed
    for (Word key : k.keys) screen->key(key);
    // The tone list keeps growing over the cases, so only the difference belongs to this question.
    // Two wrong keys give 2 * 11 = 22 entries.
    size_t before = tones();
    EXPECT_EQ(Ask("Eintrag löschen?"_cp), k.answer);
    EXPECT_EQ(AskAnswer, k.answer);
    EXPECT_EQ(tones() - before, k.beeps * 11) << "each beep is 10 tones and the silence";
  }
}

TEST_F(MessageBoxTest, AskShowsItsLabelsAndTakesClicks) {
  Snapshot before = snapshot();
  int yesColumn = -1, row = -1;
  GlobalCommandHandler = nullptr;
  // Find the label row while the box is open, from inside the idle slot.
  IdleHook = [&] {
    // The hook is called again and again while the box waits; once the row is found the search is
    // over.
    if (row >= 0) return;
    for (int y = 0; y < 25; ++y) {
      std::string r = cp437ToUtf8(screen->rowCp437(y));
      size_t at = r.find("J-Ja  N-Nein");
      if (at != std::string::npos && r.find("ESC-Zurück") != std::string::npos) {
        row = y;
        // The column is looked up again in the code page 437 row, because an offset in the UTF-8
        // text counts the bytes of frame characters and not the columns.
        yesColumn = static_cast<int>(screen->rowCp437(y).find("J-Ja"));
      }
    }
  };
  click(70, 1);  // outside any label: a beep, the box stays
  screen->key(KESC);
  size_t tonesBefore = tones();
  EXPECT_EQ(Ask("Weiter?"), cmCancel);
  EXPECT_EQ(tones() - tonesBefore, 11u);
  // Without a found row the second click below would go to a meaningless place, so the test stops
  // here.
  ASSERT_GE(row, 0);
  EXPECT_EQ(snapshot(), before);
  // Now click the yes label of a new box at the place found.
  IdleHook = nullptr;
  click(yesColumn + 1, row);
  EXPECT_EQ(Ask("Weiter?"), cmYes);
}

TEST_F(MessageBoxTest, EnglishLabels) {
  UseEnglishLabels();
  // The low byte 0x79 is a lower-case y, which now answers in place of the German j.
  screen->key(0x1579);  // y
  EXPECT_EQ(Ask("Continue?"), cmYes);
  EXPECT_EQ(WarnTitle, "A T T E N T I O N");
  EXPECT_EQ(SaveQuestion, "Do you wish to save changes?");
  screen->key(KESC);
  EXPECT_EQ(AskSave(), cmCancel);
}

TEST_F(MessageBoxTest, LabelSetsAreTheirExactBytes) {
  // Each entry pairs the function that switches the labels with the bytes the global texts must
  // hold after the call.
  struct Set {
    void (*use)();
    const char* yes;
    const char* no;
    const char* back;
    const char* title;
    const char* save;
    const char* cancel;
  };
  // "Zur\x81" and "ck" are separate literals because c is a hexadecimal digit and would lengthen
  // the escape. The German set comes last and so stays in force after the loop.
  for (const Set& s : {Set{UseEnglishLabels, "~Y~-Yes", "~N~-No", "~ESC~-Abort", "A T T E N T I O N",
                           "Do you wish to save changes?", "-Abort"},
                       Set{UseGermanLabels, "~J~-Ja", "~N~-Nein", "~ESC~-Zur\x81" "ck", "A C H T U N G",
                           "Wollen Sie die durchgef\x81hrten\xFC\x8E" "nderungen speichern?", "-Abbr."}}) {
    s.use();
    EXPECT_EQ(std::string(YesLabel), s.yes);
    EXPECT_EQ(std::string(NoLabel), s.no);
    EXPECT_EQ(std::string(BackLabel), s.back);
    EXPECT_EQ(std::string(WarnTitle), s.title);
    EXPECT_EQ(std::string(SaveQuestion), s.save);
    EXPECT_EQ(std::string(CancelSuffix), s.cancel);
  }
}

TEST_F(MessageBoxTest, WarningBoxEndsOnAnyCommand) {
  screen->key(KRet);
  EXPECT_EQ(
      WarningBox("Es ist ein Fehler aufgetreten. (~5~)\xFC\xFCWollen Sie die Arbeit fortsetzen?"_cp,
                 NewCharLabel("~\x11\xD9~-Fortsetzen", '\r', cmYes)),
      cmYes);
  // The posted command waits before the box opens and belongs to none of its labels, yet it ends
  // the box and is returned unchanged.
  PostCommand(600);
  EXPECT_EQ(WarningBox("x", NewCharLabel("~W~-Wiederholen", 'W', cmYes)), 600);
  EXPECT_EQ(SaveQuestion,
            "Wollen Sie die durchgeführten\xFC"
            "Änderungen speichern?"_cp);
}

}  // namespace
}  // namespace lx
