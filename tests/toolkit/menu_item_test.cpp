// Menu item texts: the embedded key code, the end mark, the split, hotkeys, and the row
// text of an item (right-aligned key hints, marks, separators, cutting).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shared/cp437.h"
#include "shared/strings.h"
#include "toolkit/menu_item.h"

namespace lx {
namespace {

using namespace lx::literals;

// The items have to be freed through DisposeMenuItems, so the smart pointer gets this deleter in
// place of the default delete.
struct ItemDeleter {
  void operator()(TMenuItem* i) const { DisposeMenuItems(i); }
};
using ItemPtr = std::unique_ptr<TMenuItem, ItemDeleter>;

ItemPtr item(std::string_view text, Word cmd = 500) {
  return ItemPtr(NewMenuItem(text, cmd));
}

// The key code goes to the very end of the text, behind the end mark if there is one, as in the
// Sendebuch case with F10.
std::string withKey(std::string_view text, std::string_view key) {
  return std::string(text) + std::string(key);
}

TEST(MenuItemText, ConventionsAreTakenOffTheText) {
  // An embedded code takes the place of the hotkey letter in ItemKey: Sendebuch alone gives 'S',
  // with the F10 code it gives KF10. The split is where the > stood, so 17 for "Manuell versenden"
  // and 9 for "Parameter". A single tilde encloses nothing and makes no hotkey.
  struct Case {
    std::string text;
    std::string caption;
    Word key;
    Byte flags;
    Byte split;
  } cases[] = {
      {"~S~endebuch\xFE", "~S~endebuch", 'S', mo_Quadrat, 0},
      {"Manuell versenden>~^Enter~", "Manuell versenden~^Enter~", '^', mo_LBChar, 17},
      {withKey("Parameter>~Alt-P~", cAltP), "Parameter~Alt-P~", AltP, mo_LBChar, 9},
      {withKey("~S~endebuch\xFE", cKF10), "~S~endebuch", KF10, mo_Quadrat, 0},
      {"~\x84~nderung", "~\x84~nderung", 0x8E, 0, 0},  // umlaut upper-cased
      {"ohne Hotkey", "ohne Hotkey", 0, 0, 0},
      {"Ende~", "Ende~", 0, 0, 0},
      {"", "", 0, 0, 0},
      {std::string("\x03\x19", 2), std::string("\x03\x19", 2), 0, 0, 0},  // too short for a code
  };
  for (const Case& c : cases) {
    ItemPtr i = item(c.text);
    EXPECT_EQ(std::string_view(i->ItemCaption), c.caption) << c.text;
    EXPECT_EQ(i->ItemKey, c.key) << c.text;
    EXPECT_EQ(i->ItemFlags, c.flags) << c.text;
    // The split position is compared only when the flag says the text has a split.
    if (c.flags & mo_LBChar) {
      EXPECT_EQ(i->SplitPos, c.split) << c.text;
    }
  }
}

TEST(MenuItemText, EmbeddedCodeSelectsTheItemAndLeavesNoTrace) {
  // The embedded code adds a way to choose the item and does not replace the letter: both Alt-P
  // and a plain p must answer.
  ItemPtr i = item(withKey("~P~arameter", cAltP));
  EXPECT_EQ(std::string_view(i->ItemCaption), "~P~arameter");
  EXPECT_TRUE(ItemAnswersKey(*i, AltP));
  EXPECT_TRUE(ItemAnswersKey(*i, 0x1970));  // 'p' on its key: the hotkey letter too
  EXPECT_FALSE(ItemAnswersKey(*i, KF10));
  EXPECT_EQ(ItemRowText(*i, 12, false).str().find('\x03'), std::string::npos);
}

TEST(MenuItemText, HotkeyLetterMatchesEitherCase) {
  ItemPtr i = item("~e~mpfangsbuch");
  EXPECT_EQ(i->ItemKey, 'E');
  EXPECT_TRUE(ItemAnswersKey(*i, 0x1265));  // 'e'
  EXPECT_TRUE(ItemAnswersKey(*i, 0x1245));  // 'E'
  EXPECT_FALSE(ItemAnswersKey(*i, AltE));   // Alt-E carries no character
  ItemPtr umlaut = item(std::string("~\x81~bersicht"));
  EXPECT_TRUE(ItemAnswersKey(*umlaut, 0x1A81));  // 'ü' answers the item of 'Ü'
  // A separator has no key, and an input of 0 must not count as a match for that.
  ItemPtr sep(NewSeparator());
  EXPECT_FALSE(ItemAnswersKey(*sep, 0));
}

TEST(MenuItemText, OverlongTextIsCutAndASplitBeyondTheCutIsDropped) {
  std::string longText(120, 'x');
  // The > lies behind 120 characters and falls away with the cut. The flag has to go with it, or
  // the split would point past the end of the caption.
  ItemPtr cut = item(longText + ">F1");
  EXPECT_EQ(cut->ItemCaption.size(), kMaxItemCaption);
  EXPECT_FALSE(cut->HasFlag(mo_LBChar));
  std::string row = ItemRowText(*cut, 70, false).str();
  // An inner width of 70 plus one space on either side.
  EXPECT_EQ(VisibleLength(row), 72u);
}

TEST(MenuItemRow, KeyHintIsRightAlignedAndMarksStandAtTheEdge) {
  auto sp = [](int n) { return std::string(static_cast<size_t>(n), ' '); };
  // Each row fills 26 inner columns: 17 of text, 3 spaces and 6 of hint in the first case. A set
  // mark takes the last two columns, so in the Zeige case the hint moves left: 5 + 17 + 2 + 2.
  struct Case {
    std::string text;
    Byte extra;
    bool marked;
    std::string row;
  } cases[] = {
      {"Manuell versenden>~^Enter~", 0, false, " Manuell versenden" + sp(3) + "~^Enter~ "},
      {"~S~endebuch\xFE", 0, false, " ~S~endebuch" + sp(16) + "\xFE "},
      {"~A~", mo_Togle, true, " ~A~" + sp(24) + "\xFB "},
      {"~A~", mo_Togle, false, " ~A~" + sp(26)},
      {"Zeige>~F2~", mo_Togle, true, " Zeige" + sp(17) + "~F2~ \xFB "},
      {"ab>cd", 0, false, " ab" + sp(22) + "cd "},
  };
  for (const Case& c : cases) {
    ItemPtr i = item(c.text);
    // The toggle flag cannot be written in the text, so it is added to the finished item.
    i->ItemFlags |= c.extra;
    String row = ItemRowText(*i, 26, c.marked);
    EXPECT_EQ(row.str(), c.row) << c.text;
    EXPECT_EQ(VisibleLength(row), 28u) << c.text;
  }
}

TEST(MenuItemRow, TooNarrowBoxKeepsOneSpaceBeforeTheHintAndCuts) {
  ItemPtr i = item("Manuell versenden>~^Enter~");
  // Twelve columns hold only the start of the text, and the hint is lost completely. The end mark
  // in the next case is kept instead, and the text gives way to it with 11 columns.
  EXPECT_EQ(ItemRowText(*i, 12, false).str(), " Manuell vers ");
  ItemPtr q = item("~L~umarex-Server\xFE");
  EXPECT_EQ(ItemRowText(*q, 12, false).str(), " ~L~umarex-Ser\xFE ");
  // The item is passed as marked but lacks the toggle flag, so no mark appears.
  ItemPtr h = item("ab~cdefghijklmnop~");
  EXPECT_EQ(ItemRowText(*h, 6, true).str(), " ab~cdef~ ");  // the highlight is closed
}

TEST(MenuItemRow, SeparatorIsALineOfTeesOverTheBoxWidth) {
  ItemPtr sep(NewSeparator());
  for (int inner : {12, 16, 70}) {
    // The line is two columns wider than the row of an ordinary item, because it brings its own
    // tees for the two borders.
    std::string expected = "\xC3" + std::string(static_cast<size_t>(inner + 2), '\xC4') + "\xB4";
    EXPECT_EQ(ItemRowText(*sep, inner, false).str(), expected);
  }
}

TEST(MenuItemRow, NeededWidthCountsSplitGapAndMarkColumns) {
  // Nine letters and two columns for the mark. The next text needs 17 + 1 + 6, the gap being part
  // of the width, and a separator asks for 0 so that it does not widen a box.
  EXPECT_EQ(ItemNeededWidth(*item("~S~endebuch\xFE")), 11);
  EXPECT_EQ(ItemNeededWidth(*item("Manuell versenden>~^Enter~")), 24);
  EXPECT_EQ(ItemNeededWidth(*item("~T~aschenrechner")), 14);
  ItemPtr sep(NewSeparator());
  EXPECT_EQ(ItemNeededWidth(*sep), 0);
}

TEST(MenuItemText, GermanTextsKeepTheirBytes) {
  // The umlaut is two bytes in the source and one in code page 437; the conversion has to come
  // first, because widths are counted in bytes.
  ItemPtr i = item("~A~ufträge\xFE"_cp);
  EXPECT_EQ(std::string_view(i->ItemCaption), "~A~uftr\x84ge");
  EXPECT_TRUE(i->HasFlag(mo_Quadrat));
}

// ItemAt counts from 0 and gives null on both sides of the chain. The procedure item has no
// command of its own and carries kItemRunsAction in that place.
TEST(MenuChain, ConstructionNestsAndCounts) {
  TMenu* menu = NewSubMenu(
      "KOMMUNIKATION",
      NewMenuItem("~S~endebuch\xFE", 505, NewSeparator(NewProcItem("~E~instellungen", [] {}))));
  EXPECT_EQ(CountItems(menu->Items), 3);
  EXPECT_EQ(ItemAt(menu->Items, 1)->ItemFlags, mo_Strich);
  EXPECT_EQ(ItemAt(menu->Items, 2)->ItemCmd, kItemRunsAction);
  EXPECT_EQ(ItemAt(menu->Items, 3), nullptr);
  EXPECT_EQ(ItemAt(menu->Items, -1), nullptr);
  delete menu;
}

}  // namespace
}  // namespace lx
