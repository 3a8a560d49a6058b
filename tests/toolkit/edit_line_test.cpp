// Input lines on the screen: drawing and attributes, the hardware cursor, storing into
// the bound variable, leaving the field, the dialog-ending flags, the mouse, and the
// numeric variant with its parsing.
#include <random>
#include <string>

#include "shared/numtext.h"
#include "tk_fixture.h"
#include "toolkit/edit_line.h"
#include "toolkit/numeric_edit_line.h"
#include "toolkit/window.h"

namespace lx {
namespace {

// Runs input lines in a real window on the emulated screen. A test places its line with host and
// queues keys or clicks, and RunModal then works through the queue until a key, mostly Enter, ends
// the dialog. Afterwards the test compares the screen cells, the tones and the bound variable. The
// closing key has to be queued before RunModal is called.
class EditLineTest : public TkTest {
 protected:
  // A window at (10, 5) holding the line, focused.
  void host(TWin& w, TEditLine* line) {
    // Child positions are relative to the window, so a line created at (2, 2) starts at screen
    // cell (12, 7). The tests' attribute and click coordinates rest on this.
    w.Left = 10;
    w.Top = 5;
    w.AddChild(line);
    w.FocusChild(line);
  }
  // Reads the cells from the screen and not the line's text, so it shows what was really drawn,
  // including the scrolled part and padding.
  std::string shown(const TEditLine& l) {
    TPoint o = l.AbsoluteOrigin();
    return screen->rowCp437(o.y).substr(static_cast<size_t>(o.x), static_cast<size_t>(l.Width));
  }
  int beeps() {
    int n = 0;
    // Adds 1 for a tone from 805 to 815 Hz, both ends included, and 0 for other tones, which are
    // not counted as beeps.
    for (uint32_t hz : screen->toneEvents()) n += hz >= 805 && hz <= 815;
    return n;
  }
};

TEST_F(EditLineTest, TypedTextIsShownScrolledAndStored) {
  Str30 name("Alt");
  TWin w(40, 6);
  auto* line = CreateEditLine(0, 2, 2, 10, 30, name);
  host(w, line);
  // The cursor starts at position 1; without End the typed text would go in front of "Alt".
  screen->keys({KEnd});
  screen->type("er Name, lang genug");
  screen->key(KRet);
  EXPECT_EQ(w.RunModal(), cmOk);
  EXPECT_EQ(std::string(line->GetText()), "Alter Name, lang genug");
  // The text has 22 characters, so the cursor is at 23 and a field of width 10 starts at position
  // 13. The cursor's screen column is 12 + 10 = 22.
  EXPECT_EQ(shown(*line), "lang genug");
  EXPECT_EQ(attrAt(12, 7), Colors.AuswFarbe);   // focused
  EXPECT_EQ(pc::machine().cursorColumn(), 22);  // just after the field
  EXPECT_EQ(pc::machine().cursorRow(), 7);
  EXPECT_EQ(std::string(name), "Alt");  // nothing stored before StoreData
  line->SetText("Neu   ");
  w.StoreData();
  EXPECT_EQ(std::string(name), "Neu");  // trailing spaces removed
}

// The smaller limit wins: 200 is asked for, but a Str10 holds ten characters. SetText therefore
// already cuts the 50 characters, and StoreBack writes ten.
TEST_F(EditLineTest, BoundStringCapsTheLength) {
  Str10 s;
  TEditLine line(0, 0, 0, 20, 200, s);
  EXPECT_EQ(line.Core().MaxLen, 10);
  line.SetText(std::string(50, 'z'));
  line.StoreBack();
  EXPECT_EQ(std::string(s), std::string(10, 'z'));
}

TEST_F(EditLineTest, CursorShapeFollowsTheModeAndComesBack) {
  uint16_t before = pc::machine().cursorShape();
  {
    // The block ends the life of the window and its string before the last check, so the old
    // cursor shape must be back once they are destroyed.
    Str20 s("abc");
    TWin w(30, 5);
    auto* line = CreateEditLine(0, 2, 2, 10, 20, s);
    host(w, line);
    uint16_t insertShape = 0, overwriteShape = 0;
    // AltC serves as a probe in the middle of the key sequence. The first call finds insertShape
    // still 0 and fills it; the second, after Ins, fills overwriteShape. This relies on the insert
    // shape not being 0.
    GlobalCommandHandler = [&](Word) {
      (insertShape ? overwriteShape : insertShape) = pc::machine().cursorShape();
    };
    screen->keys({AltC, KIns, AltC, KRet});
    w.RunModal();
    EXPECT_EQ(insertShape, CursorShapeOf(0));
    EXPECT_EQ(overwriteShape, CursorShapeOf(1));
    EXPECT_TRUE(line->HasState(vsCursorOn));
    EXPECT_FALSE(line->HasState(vsInsertCursor));
  }
  EXPECT_EQ(pc::machine().cursorShape(), before);
}

// Losing the focus is what stores the text here, with no StoreData call. The second line is left
// without an edit, so it must not be marked as changed.
TEST_F(EditLineTest, LeavingTheFieldStoresAChangedText) {
  Str20 a("eins"), b("zwei");
  TWin w(30, 6);
  auto* first = CreateEditLine(0, 2, 2, 10, 20, a);
  auto* second = CreateEditLine(0, 2, 3, 10, 20, b);
  host(w, first);
  w.AddChild(second);
  screen->type("x");
  screen->key(KRet);
  w.RunModal();
  EXPECT_EQ(attrAt(12, 8), Colors.Window);  // the unfocused line
  w.FocusChild(second);
  EXPECT_EQ(std::string(a), "xeins");
  EXPECT_TRUE(first->LineFlags() & el_Changed);
  w.FocusChild(first);
  EXPECT_FALSE(second->LineFlags() & el_Changed);
  EXPECT_EQ(std::string(b), "zwei");
}

// The result of RunModal tells which key ended the dialog, and the text tells whether Esc took
// back the typed X. Both must hold together in the last case: restored and still cancelled.
TEST_F(EditLineTest, EnterAndEscEndTheDialogWithTheFlag) {
  struct Case {
    Word flags;
    Word key;
    Word result;
    const char* text;
  } cases[] = {
      {el_EndsDialog, KRet, cmOk, "Xabc"},
      {el_EndsDialog, KESC, cmCancel, "Xabc"},
      {el_EndsDialog | el_EscRestores, KESC, cmCancel, "abc"},
  };
  for (const Case& c : cases) {
    Str20 s("abc");
    TWin w(30, 5);
    auto* line = CreateEditLine(c.flags, 2, 2, 10, 20, s);
    host(w, line);
    screen->type("X");
    screen->key(c.key);
    EXPECT_EQ(w.RunModal(), c.result);
    EXPECT_EQ(std::string(line->GetText()), c.text);
  }
}

TEST_F(EditLineTest, BeepsAtTheEndsAndOnRefusedCharacters) {
  Str20 s("ab");
  TWin w(30, 5);
  auto* line = CreateEditLine(0, 2, 2, 10, 2, s);
  host(w, line);
  // Left and Backspace at position 1 beep, End is silent and Right beeps after it. The c then
  // meets a text already at its capacity of 2, which makes four.
  screen->keys({KLeft, BckSp, KEnd, KRight});
  screen->type("c");
  screen->key(KRet);
  w.RunModal();
  EXPECT_EQ(beeps(), 4);
  EXPECT_EQ(std::string(line->GetText()), "ab");
}

TEST_F(EditLineTest, MouseClickPlacesTheCursor) {
  Str20 s("abcdefgh");
  TWin w(30, 5);
  auto* line = CreateEditLine(0, 2, 2, 10, 20, s);
  host(w, line);
  // The field starts at column 12, so column 15 is offset 3 and gives position 4. The later click
  // at offset 9 lies past the eight characters and is limited to position 9; it replaces the first
  // one, so the mark is appended.
  click(15, 7);  // over 'd'
  click(21, 7);  // beyond the text: after it
  screen->type("!");
  screen->key(KRet);
  w.RunModal();
  EXPECT_EQ(std::string(line->GetText()), "abcdefgh!");
  Str20 t("abcdefgh");
  TWin v(30, 5);
  auto* other = CreateEditLine(0, 2, 2, 10, 20, t);
  host(v, other);
  click(15, 7);
  screen->type("!");
  screen->key(KRet);
  v.RunModal();
  EXPECT_EQ(std::string(other->GetText()), "abc!defgh");
}

// A focused line has to look different even if its normal colour is the selection colour. The
// complement is masked with 0x77, which clears the intensity and blink bits: 0x70 would turn into
// 0x07.
TEST_F(EditLineTest, SelectedAttributeAvoidsTheNormalOne) {
  Str20 s;
  TEditLine line(0, 0, 0, 10, 20, s);
  EXPECT_EQ(line.FieldSelAttr(), Colors.AuswFarbe);
  line.NormalAttr = Colors.AuswFarbe;
  EXPECT_EQ(line.FieldSelAttr(), static_cast<Byte>(~Colors.AuswFarbe & 0x77));
}

TEST_F(EditLineTest, NumericLineShowsZeroAsEmptyAndRefusesLetters) {
  TMultiRec v{};
  v.mWord = 0;
  TWin w(30, 5);
  auto* line = CreateNumLine(2, 2, 5, TVarArt::vWord, v, el_ZeroEmpty);
  host(w, line);
  EXPECT_EQ(line->LineFlags() & 0x3100, 0x3100);
  // Opens the window before any key is handled, so the empty display of the value 0 can be read
  // first.
  w.Open();
  EXPECT_EQ(shown(*line), "     ");
  screen->type("12a");
  screen->key(KRet);
  w.RunModal();
  EXPECT_EQ(beeps(), 1);
  w.StoreData();
  EXPECT_EQ(v.mWord, 12);
}

TEST_F(EditLineTest, NumericLineReplacesItsNumberWithTheFirstKey) {
  TMultiRec v{};
  v.mLongInt = 4711;
  TWin w(30, 5);
  auto* line = CreateNumLine(2, 2, 11, TVarArt::vLongInt, v);
  host(w, line);
  // The minus sign replaces "4711" as a whole, and 42 is appended. Plain insertion at position 1
  // would have made "-424711".
  screen->type("-42");
  screen->key(KRet);
  w.RunModal();
  w.StoreData();
  EXPECT_EQ(v.mLongInt, -42);
  EXPECT_TRUE(line->LineFlags() & el_Changed);
}

// Parsing stops before the first character that would make the number invalid or too large for its
// kind. As a byte "300" gives 30, since 300 exceeds 255; eleven nines give nine as a LongInt,
// since ten exceed 2147483647. A minus sign is not accepted for a Word, so "-5" gives 0, and text
// without a number still counts as parsed.
TEST(NumberText, ParsesByKindTakingTheLongestValidPart) {
  struct Case {
    const char* text;
    TVarArt kind;
    int64_t expected;
  } cases[] = {
      {"200", TVarArt::vByte, 200},
      {"300", TVarArt::vByte, 30},
      {"12a", TVarArt::vByte, 12},
      {"", TVarArt::vByte, 0},
      {"  7 ", TVarArt::vWord, 7},
      {"65535", TVarArt::vWord, 65535},
      {"65536", TVarArt::vWord, 6553},
      {"-5", TVarArt::vWord, 0},
      {"$FF", TVarArt::vWord, 255},
      {"-32768", TVarArt::vInteger, -32768},
      {"+12-3", TVarArt::vInteger, 12},
      {"1.5", TVarArt::vInteger, 1},
      {"-2147483648", TVarArt::vLongInt, INT32_MIN},
      {"99999999999", TVarArt::vLongInt, 999999999},
      {"-$10", TVarArt::vLongInt, -16},
  };
  for (const Case& c : cases) {
    TMultiRec v{};
    ASSERT_TRUE(ParseNumberText(c.text, c.kind, v)) << c.text;
    // The 64-bit result holds the values of all four integer kinds, so 65535 and INT32_MIN are
    // compared without wrapping.
    int64_t got = c.kind == TVarArt::vByte      ? v.mByte
                  : c.kind == TVarArt::vWord    ? v.mWord
                  : c.kind == TVarArt::vInteger ? v.mInteger
                                                : v.mLongInt;
    EXPECT_EQ(got, c.expected) << c.text;
  }
  struct RealCase {
    const char* text;
    const char* shown;
  } reals[] = {
      {"12.5", "12.50"}, {"-0.25x", "-0.25"}, {"1.2.3", "1.20"}, {".", "0.00"}, {"$5", "0.00"}};
  // Results are compared as formatted text with two decimals, which avoids exact comparison of
  // floating-point values. "1.2.3" ends at its second point, and the $ prefix gives no number for
  // reals.
  for (const RealCase& c : reals) {
    TMultiRec v{};
    ASSERT_TRUE(ParseNumberText(c.text, TVarArt::vReal, v));
    EXPECT_EQ(std::string(ValueToStr(v, TVarArt::vReal)), c.shown) << c.text;
  }
  TMultiRec v{};
  v.mByte = 9;
  // A kind that is not numeric is refused, and the record must keep its 9 instead of receiving the
  // 1.
  EXPECT_FALSE(ParseNumberText("1", TVarArt::vString, v));
  EXPECT_EQ(v.mByte, 9);
}

TEST_F(EditLineTest, AnyKeysLeaveTheScreenAsItWas) {
  // The fixed seed repeats the same sequence on each run, so a failing round number can be
  // reproduced.
  std::mt19937 rng(1312);
  const Word keys[] = {KLeft,  KRight, KHome, KEnd, CtrlLeft, CtrlRight, KIns,   KDel,   BckSp,
                       CtrlBS, AltY,   KTAB,  KUp,  0x1E61,   0x3920,    0x342E, 0x0B30, 0x2C79};
  for (int round = 0; round < 20; ++round) {
    Snapshot before = snapshot();
    {
      // Up to 299 characters, while the capacity drawn below may be as small as 1, so starting
      // texts that are too long occur as well.
      String s(std::string(rng() % 300, 'q'));
      TWin w(60, 5);
      int maxLen = 1 + static_cast<int>(rng() % 255);
      Word flags = static_cast<Word>(rng() & 0x7F20);
      auto* line = CreateEditLine(flags, 2, 2, 1 + static_cast<int>(rng() % 50), maxLen, s);
      host(w, line);
      for (int i = 0; i < 60; ++i) {
        screen->key(keys[rng() % std::size(keys)]);
        screen->pause(pc::Micros(60000));  // a beep lasts 50 ms: no key is dropped
      }
      screen->key(KRet);
      w.RunModal();
      w.StoreData();
      // Holds even if the string began longer than the capacity: storing writes back the shortened
      // text.
      EXPECT_LE(static_cast<int>(s.size()), maxLen);
      EXPECT_LE(line->Core().CursorColumn(), line->Width);
    }
    // Compared after the inner block, when the window is destroyed and must have given back what
    // it covered.
    EXPECT_EQ(snapshot(), before) << round;
  }
}

}  // namespace
}  // namespace lx
