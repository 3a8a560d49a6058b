// Menu boxes: sizes, the drawn rows (hotkeys, marks, key hints, separators), navigation
// by arrows, hotkeys and key codes, choosing by mouse, multiple choice, submenus and
// procedures, and the screen after any input.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shared/cp437.h"
#include "tk_fixture.h"
#include "toolkit/menu_box.h"

namespace lx {
namespace {

using namespace lx::literals;

// Four choosable items and one separator, nested because each New call takes the following item as
// its last argument. Positions start at 1 and count the separator: 1 Sendebuch, 2 Empfangsbuch, 3
// the line, 4 Einfaches Fax, 5 the item with command 511. That is why choosing the Fax reports 4
// and not 3; an item added here shifts the results expected by the tests below.
std::unique_ptr<TMenu> communication() {
  return std::unique_ptr<TMenu>(NewSubMenu(
      "KOMMUNIKATION",
      NewMenuItem("~S~endebuch\xFE", 505,
                  NewMenuItem("~E~mpfangsbuch\xFE", 506,
                              NewSeparator(NewMenuItem("Einfaches ~F~ax\xFE", 512,
                                                       NewMenuItem("~A~uftr\x84ge\xFE", 511)))))));
}

std::unique_ptr<TMenu> choices(int n, Byte flags = 0) {
  TMenuItem* items = nullptr;
  // Runs from the last item to the first, because a new item is handed the finished rest of the
  // chain. Item i carries command 100 + i, so a returned 104 can be told from the position 4.
  for (int i = n; i >= 1; --i)
    items = NewChoiceItem("Wahl " + std::to_string(i), static_cast<Word>(100 + i), flags, items);
  return std::unique_ptr<TMenu>(NewSubMenu("WAHL", items));
}

class MenuBoxTest : public TkTest {
 protected:
  // Cuts the raw code page 437 row, where one byte is one screen column, so x and n stay plain
  // columns even next to frame characters and umlauts.
  std::string rowBytes(int y, int x, int n) { return screen->rowCp437(y).substr(x, n); }
  // Takes the event out of the pending slot, so a second call does not see it again. An event that
  // is not a command is consumed as well and gives 0, like an empty slot.
  Word pendingCommand() {
    EventRec ev;
    return TakePendingEvent(ev) && ev.kind() == evCommand ? ev.command() : 0;
  }
};

TEST_F(MenuBoxTest, SizeFollowsTheWidestItemWithinLimits) {
  // The inner width is the widest visible text, held between 12 and 70, and the frame with its
  // padding adds 4. Tildes do not count: "Manuell versenden" has 17 columns, the gap 1 and
  // "^Enter" 6, so 24 + 4 = 28. The height is the number of items plus 4.
  struct Case {
    std::vector<std::string> texts;
    int menuWidth;
    int width, height;
  } cases[] = {
      {{"Fuenf"}, 0, 16, 5},                                 // at least 12 inside
      {{"~L~umarex Konsole", "~K~ommunikation"}, 0, 19, 6},  // widest 15
      {{"~E~instellungen\xFE"}, 0, 19, 5},                   // the mark needs 2 columns
      {{"Manuell versenden>~^Enter~"}, 0, 28, 5},            // one column before the hint
      {{std::string(90, 'x')}, 0, 74, 5},                    // at most 70 inside
      {{"~K~ommunikation"}, 20, 20, 5},                      // the menu fixes the width
      {{}, 0, 16, 4},
  };
  for (const Case& c : cases) {
    TMenuItem* items = nullptr;
    // Walks the texts backwards so that the finished chain has them in the order of the table.
    // With no texts the chain stays null, which is the empty menu of the last case.
    for (auto it = c.texts.rbegin(); it != c.texts.rend(); ++it)
      items = NewMenuItem(*it, 500, items);
    TMenu menu;
    menu.Items = items;
    menu.Width = c.menuWidth;
    EXPECT_EQ(MenuBoxWidth(menu), c.width) << (c.texts.empty() ? "" : c.texts[0]);
    EXPECT_EQ(MenuBoxHeight(menu), c.height);
  }
  // Thirty items would need 34 rows, so the height stops at the 25 rows of the screen.
  auto many = choices(30);
  EXPECT_EQ(MenuBoxHeight(*many), 25);
}

TEST_F(MenuBoxTest, RowsShowHotkeysMarksAndSeparators) {
  auto menu = communication();
  TMenuBox box(*menu);
  box.Open();
  // The widest item is "Einfaches Fax" with 13 columns, its mark adds 2 and the frame 4. Five
  // chain entries plus 4 give the height. The box is centred with the fraction dropped: (80 - 19)
  // / 2 = 30 and (25 - 9) / 2 = 8.
  ASSERT_EQ(box.Width, 19);
  ASSERT_EQ(box.Height, 9);
  int x = box.Left, y = box.Top;
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 8);
  EXPECT_EQ(rowBytes(y, x, 19), "\xDA\xF0 KOMMUNIKATION ?\xBF");
  EXPECT_EQ(rowBytes(y + 1, x, 19), "\xB3" + std::string(17, ' ') + "\xB3");
  EXPECT_EQ(rowBytes(y + 2, x, 19), "\xB3 Sendebuch     \xFE \xB3");
  EXPECT_EQ(rowBytes(y + 3, x, 19), "\xB3 Empfangsbuch  \xFE \xB3");
  // The separator replaces the side borders with tees, so its line joins the frame and fills the
  // 17 columns in between.
  EXPECT_EQ(rowBytes(y + 4, x, 19), "\xC3" + std::string(17, '\xC4') + "\xB4");
  EXPECT_EQ(rowBytes(y + 5, x, 19), "\xB3 Einfaches Fax \xFE \xB3");
  EXPECT_EQ(rowBytes(y + 6, x, 19), "\xB3 Auftr\x84ge      \xFE \xB3");
  EXPECT_EQ(rowBytes(y + 7, x, 19), "\xB3" + std::string(17, ' ') + "\xB3");
  EXPECT_NE(rowBytes(y + 8, x, 19).find("ESC-Abbr."), std::string::npos);
  // The current row in the selection attribute, hotkey letters highlighted.
  EXPECT_EQ(attrAt(x + 1, y + 2), Colors.AuswFarbe);
  // A hotkey letter keeps the background of its row, the high four bits, and changes only the
  // foreground. The same rule therefore gives different values on the selected row and on the
  // others.
  EXPECT_EQ(attrAt(x + 2, y + 2), (Colors.AuswFarbe & 0xF0) | Colors.Hell);
  EXPECT_EQ(attrAt(x + 3, y + 2), Colors.AuswFarbe);
  EXPECT_EQ(attrAt(x + 2, y + 3), (Colors.Window & 0xF0) | Colors.Hell);
  EXPECT_EQ(attrAt(x + 12, y + 5), (Colors.Window & 0xF0) | Colors.Hell);  // the F of Fax
  EXPECT_EQ(attrAt(x + 3, y + 3), Colors.Window);
}

TEST_F(MenuBoxTest, KeyHintStandsAtTheRightEdge) {
  TMenu menu;
  menu.Items = NewMenuItem("Manuell versenden>~^Enter~", 500, NewMenuItem("~Z~iel>F3", 501));
  TMenuBox box(menu);
  box.Open();
  int x = box.Left, y = box.Top;
  EXPECT_EQ(rowBytes(y + 2, x, box.Width), "\xB3 Manuell versenden ^Enter \xB3");
  // The second row is padded to the width the first one needs: 4 columns of text, 18 spaces and 2
  // of hint make 24, so both hints end in the same column.
  EXPECT_EQ(rowBytes(y + 3, x, box.Width), "\xB3 Ziel" + std::string(18, ' ') + "F3 \xB3");
  // Counted back from the right: the border, one space and the six characters of "^Enter" put the
  // caret at column 20 of the 28.
  int caret = x + box.Width - 8;
  EXPECT_EQ(charAt(caret, y + 2), '^');
  EXPECT_EQ(attrAt(caret, y + 2), (Colors.AuswFarbe & 0xF0) | Colors.Hell);
}

TEST_F(MenuBoxTest, NavigationAndChoosing) {
  // Each key word has the scan code in its high byte and the character in its low byte, so 0x2166
  // is the letter f. The command is what RunModal returns, the result is the position in the
  // chain, and posted is the item's own command, left as a pending event.
  struct Case {
    const char* what;
    std::vector<Word> keys;
    Word command, result, posted;
  } cases[] = {
      {"Enter on the first item", {KRet}, cmOk, 1, 505},
      {"Down skips the separator", {KDn, KDn, KRet}, cmOk, 4, 512},
      {"Up from the first wraps to the last", {KUp, KRet}, cmOk, 5, 511},
      {"Down from the last wraps to the first", {KEnd, KDn, KRet}, cmOk, 1, 505},
      {"Up skips the separator", {KEnd, KUp, KUp, KRet}, cmOk, 2, 506},
      {"Home after moving", {KDn, KDn, KHome, KRet}, cmOk, 1, 505},
      {"hotkey letter chooses at once", {0x2166 /* f */}, cmOk, 4, 512},
      {"upper-case hotkey", {0x1E41 /* A */}, cmOk, 5, 511},
      {"Esc leaves the result at 0", {KDn, KESC}, cmCancel, 0, 0},
      {"unknown keys do nothing",
       {0x2D78 /* x */, KLeft, KRight, KPgdn, KSpace, KRet},
       cmOk,
       1,
       505},
  };
  for (const Case& c : cases) {
    auto menu = communication();
    // Starts at a value no case expects, so the Esc case proves that the box writes 0 itself and
    // does not just leave the variable alone.
    Word result = 99;
    TMenuBox box(*menu, &result);
    // The keys are queued before the box runs, because RunModal returns only when one of them has
    // ended it.
    for (Word k : c.keys) screen->key(k);
    EXPECT_EQ(box.RunModal(), c.command) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(pendingCommand(), c.posted) << c.what;
  }
}

TEST_F(MenuBoxTest, EmbeddedKeyCodeSelectsTheItem) {
  std::string parameter = "Parameter>~Alt-P~" + std::string(cAltP);
  std::string print = "Drucken>~Alt-D~" + std::string(cAltD);
  TMenu menu;
  menu.Items = NewMenuItem(parameter, cmParameters, NewMenuItem(print, cmPrint));
  Word result = 0;
  TMenuBox box(menu, &result);
  // Alt-D picks the second item although the first is current, so no arrow key is needed before an
  // embedded code.
  screen->key(AltD);
  EXPECT_EQ(box.RunModal(), cmOk);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(pendingCommand(), cmPrint);
  // The embedded code contains the byte 3, which must be taken off the text before the row is
  // drawn.
  EXPECT_EQ(rowBytes(box.Top + 2, box.Left, box.Width).find('\x03'), std::string::npos);
}

TEST_F(MenuBoxTest, ChoiceItemsReportPositionOrId) {
  auto byPosition = choices(4);
  screen->keys({KDn, KDn, KRet});
  EXPECT_EQ(RunMenu(*byPosition), 3);
  // A choice item reports only through the return value; unlike a menu item it leaves no command
  // pending.
  EXPECT_FALSE(EventPending());
  auto byId = choices(4, mo_IDNr);
  screen->keys({KEnd, KRet});
  EXPECT_EQ(RunMenu(*byId), 104);
  // The last argument is a position counted from 1: starting at 2, two Downs reach item 4 and its
  // id 104. Counted from 0 the start would be item 3, and the second Down would wrap to 101.
  screen->keys({KDn, KDn, KRet});
  EXPECT_EQ(RunMenu(*byId, nullptr, 2), 104);
  screen->key(KESC);
  EXPECT_EQ(RunMenu(*byId), 0);
}

TEST_F(MenuBoxTest, MouseChoosesTheItemUnderTheRelease) {
  auto menu = communication();
  {
    Word result = 0;
    TMenuBox box(*menu, &result);
    // Fixes Left and Top before the box opens, so the clicks can be queued at the right cells.
    // Item i, counted from 0, lies on row Top + 2 + i, so Top + 6 is position 5.
    box.Place();
    click(box.Left + 5, box.Top + 6);  // Aufträge
    EXPECT_EQ(box.RunModal(), cmOk);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(pendingCommand(), 511);
  }
  {
    Word result = 0;
    TMenuBox box(*menu, &result);
    box.Place();
    int x = box.Left + 5, y = box.Top;
    // The button goes down on item 1, crosses the separator and comes up on item 2. The item under
    // the release wins, and passing a row that cannot be chosen does not end the drag.
    screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y + 2), 1);
    screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y + 4), 1);  // the separator
    screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y + 3), 1);  // dragged on
    screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y + 3), 0);
    EXPECT_EQ(box.RunModal(), cmOk);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(pendingCommand(), 506);
  }
  {
    Word result = 7;
    TMenuBox box(*menu, &result);
    box.Place();
    click(box.Left + 5, box.Top + 4);  // a separator chooses nothing
    click(5, 1);                       // outside: the box closes with 11
    EXPECT_EQ(box.RunModal(), cmCancel);
    EXPECT_EQ(result, 0);
    // Empties the pending slot, so nothing from this closing click can reach a later box.
    ClearPendingEvent();
  }
}

TEST_F(MenuBoxTest, MarksToggleSetClearAndReturnWithF10) {
  auto menu = choices(4, mo_Togle);
  ByteSet marks;
  // Bits count from 0 while positions count from 1, so bit 2 belongs to item 3.
  marks.set(2);  // item 3
  Word result = 0;
  {
    // The inner scope matters: the drawn marks are read after RunModal but before the destructor
    // puts the old screen back, and the caller's variables are checked after it.
    TMenuBox box(*menu, &result, &marks);
    screen->key(KSpace);       // item 1 on
    screen->keys({KDn, KDn});  // item 3
    screen->key(KSpace);       // item 3 off
    screen->key(KF10);
    EXPECT_EQ(box.RunModal(), cmEndModal);
    EXPECT_NE(screen->rowCp437(box.Top + 2).find('\xFB'), std::string::npos);
    EXPECT_EQ(screen->rowCp437(box.Top + 4).find('\xFB'), std::string::npos);
    // The items alone would give the minimum of 16. The bottom row needs 6 columns for "F10-Ok", 2
    // between, 9 for "ESC-Abbr.", a space at both ends and the two corners, which makes 21.
    EXPECT_EQ(box.Width, 21);  // room for both labels
    EXPECT_EQ(rowBytes(box.Top + box.Height - 1, box.Left, box.Width),
              "\xC0 F10-Ok  ESC-Abbr. \xD9");
  }
  // With F10 the result is the position of the current item, here 3, whether or not that item is
  // marked; the marks come back separately.
  EXPECT_EQ(result, 3);
  EXPECT_EQ(marks.to_ulong(), 0x1u);
  {
    TMenuBox box(*menu, &result, &marks);
    screen->key(KSpace, sb1_AltTaste);  // all on
    screen->key(KF10);
    box.RunModal();
  }
  EXPECT_EQ(marks.to_ulong(), 0xFu);
  {
    TMenuBox box(*menu, &result, &marks);
    screen->key(KSpace, sb1_CtrlTaste);  // all off, but Esc keeps the caller's marks
    screen->key(KESC);
    EXPECT_EQ(box.RunModal(), cmCancel);
  }
  EXPECT_EQ(marks.to_ulong(), 0xFu);
  EXPECT_EQ(result, 0);
}

TEST_F(MenuBoxTest, ClicksOnTheKeyLabelsEndTheBox) {
  auto menu = choices(3, mo_Togle);
  ByteSet marks;
  Word result = 0;
  {
    TMenuBox box(*menu, &result, &marks);
    box.Place();
    int labels = box.Top + box.Height - 1;
    screen->key(KSpace);
    // The labels lie in the bottom frame row, "F10-Ok" in columns 2 to 7 and "ESC-Abbr." in 10 to
    // 18, so offsets 3 and 12 hit them inside.
    click(box.Left + 3, labels);  // "F10-Ok"
    EXPECT_EQ(box.RunModal(), cmEndModal);
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(marks.to_ulong(), 0x1u);
  {
    TMenuBox box(*menu, &result, &marks);
    box.Place();
    int labels = box.Top + box.Height - 1;
    // This Space takes the mark off item 1 inside the box. The Esc label then drops that change,
    // so the caller still has 0x1.
    screen->key(KSpace);
    click(box.Left + 12, labels);  // "ESC-Abbr."
    EXPECT_EQ(box.RunModal(), cmCancel);
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(marks.to_ulong(), 0x1u);
}

TEST_F(MenuBoxTest, SubmenusAndProceduresKeepTheMenuOpen) {
  std::vector<Word> ran;
  GlobalCommandHandler = [&](Word cmd) { ran.push_back(cmd); };
  int settings = 0;
  Word helpInside = 0;
  TMenu main;
  // The explicit length of 16 is needed because the title contains a zero byte, where a plain C
  // string would end after 15. HelpContext is expected to be 8 while the procedure runs and 0
  // again afterwards.
  main.Title = std::string_view("Zelko Lumarex\x02\x08\x00", 16);
  main.Width = 20;
  // The submenu is released into the item, so the test no longer owns it and must not free it.
  main.Items = NewSubMenuItem("~K~ommunikation", communication().release(),
                              NewSeparator(NewProcItem("~E~instellungen\xFE", [&] {
                                ++settings;
                                helpInside = HelpContext;
                              })));
  Snapshot before = snapshot();
  {
    TMenuBox box(main);
    screen->type("k");
    screen->keys({KDn, KRet});  // Empfangsbuch in the submenu: 506 reaches the main menu
    screen->type("k");
    screen->key(KLeft);  // Left closes the submenu again
    screen->type("e");
    screen->key(KESC);
    EXPECT_EQ(box.RunModal(), cmCancel);
    EXPECT_EQ(box.Width, 20);
  }
  EXPECT_EQ(snapshot(), before);
  // The submenu was opened twice, but the second time Left closed it, so only the first visit
  // produced a command.
  EXPECT_EQ(ran, (std::vector<Word>{506}));
  EXPECT_EQ(settings, 1);
  EXPECT_EQ(helpInside, 8);
  EXPECT_EQ(HelpContext, 0);
}

TEST_F(MenuBoxTest, LongMenusScrollWithTheCurrentItem) {
  auto menu = choices(30);
  Word result = 0;
  TMenuBox box(*menu, &result);
  screen->key(KEnd);
  screen->key(KUp);
  screen->key(KRet);
  EXPECT_EQ(box.RunModal(), cmOk);
  EXPECT_EQ(result, 29);
  // Of the 25 rows 21 show items. End makes index 29 current and scrolls to 30 - 21 = 9; the Up
  // after it stays inside the visible part and leaves the top index alone. Row 22 is therefore 22
  // - 2 + 9 = 29, while rows 1 and 23 are the blank ones next to the frame.
  EXPECT_EQ(box.TopIndex(), 9);
  EXPECT_NE(screen->rowCp437(box.Top + 2).find("Wahl 10"), std::string::npos);
  EXPECT_NE(screen->rowCp437(box.Top + 22).find("Wahl 30"), std::string::npos);
  EXPECT_EQ(box.IndexAtRow(22), 29);
  EXPECT_EQ(box.IndexAtRow(23), -1);
  EXPECT_EQ(box.IndexAtRow(1), -1);
}

TEST_F(MenuBoxTest, MenusWithoutChoosableItemsEndOnlyByEscape) {
  TMenu empty;
  TMenu separators;
  separators.Items = NewSeparator(NewSeparator());
  for (TMenu* m : {&empty, &separators}) {
    Word result = 5;
    TMenuBox box(*m, &result);
    // With nothing to choose the current index is -1, so the arrows, Enter and Space must cope
    // with having no current item until Esc ends the box.
    EXPECT_EQ(box.CurrentIndex(), -1);
    screen->keys({KDn, KUp, KHome, KEnd, KRet, KSpace, KESC});
    EXPECT_EQ(box.RunModal(), cmCancel);
    EXPECT_EQ(result, 0);
  }
}

TEST_F(MenuBoxTest, AnyInputLeavesTheScreenAsItWas) {
  // The fixed seed makes each run produce the same inputs, so a failing round number can be
  // repeated.
  std::mt19937 rng(4711);
  const Word keys[] = {KUp,  KDn,    KHome,  KEnd,   KSpace, KLeft, KRight, KF10,
                       AltP, 0x1F73, 0x2166, 0x1265, KTAB,   KPgUp, AltX,   KRet};
  for (int round = 0; round < 25; ++round) {
    start({});
    Snapshot before = snapshot();
    TMenu menu;
    // Mixes the awkward cases: a text wider than the box allows with a key hint and a mark, a
    // submenu, a separator and an item whose command is 0.
    menu.Items = NewSubMenuItem("~S~ub", communication().release(),
                                NewSeparator(NewChoiceItem(std::string(100, 'w') + ">~F9~", 7,
                                                           mo_Togle, NewMenuItem("~E~nde", 0))));
    ByteSet marks;
    {
      TMenuBox box(menu, nullptr, round % 2 ? &marks : nullptr);
      for (int i = 0; i < 12; ++i) {
        if (rng() % 4 == 0)
          click(static_cast<int>(rng() % 80), static_cast<int>(rng() % 25));
        else
          screen->key(keys[rng() % std::size(keys)]);
      }
      // The random keys may leave the submenu open above the main box, and each level needs its
      // own Esc.
      for (int i = 0; i < 4; ++i) screen->key(KESC);
      box.RunModal();
    }
    ClearPendingEvent();
    EXPECT_EQ(snapshot(), before) << round;
  }
}

}  // namespace
}  // namespace lx
