// The menu bar: item layout and drawing, opening menus by Enter, hotkey and mouse, and
// Left / Right moving from an open menu into the neighbour's.
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tk_fixture.h"
#include "toolkit/menu_bar.h"

namespace lx {
namespace {

// The tests run a three-item menu bar as the focused child of a modal desktop. Keys and clicks
// open a menu, and the command of the chosen item reaches GlobalCommandHandler, which by default
// logs it and posts cmCancel so that the desktop's RunModal returns. Every menu built here has two
// items with consecutive commands: 513 in the log means the second item of the menu that starts at
// 512. Tests that need another reaction replace the handler after SetUp.
TMenu* menuOf(const char* first, Word cmd) {
  return NewSubMenu("", NewMenuItem(first, cmd, NewMenuItem("~Z~weiter", cmd + 1)));
}

class MenuBarTest : public TkTest {
 protected:
  void SetUp() override {
    TkTest::SetUp();
    desk = std::make_unique<TContainer>(TRect{0, 0, 80, 25});
    desk->StateBits |= vsModal;
    // The first argument is a minimum width. 0 takes the text plus a blank on both sides, 7
    // columns for "Datei"; 10 widens "Senden" from 8, so the items start at columns 1, 8 and 18.
    bar = NewMenuBar(
        NewBarItem(0, "~D~atei", "DATEI", menuOf("~N~eu", 505),
                   NewBarItem(10, "~S~enden", "SENDEN", menuOf("~F~ax", 512),
                              NewBarItem(0, "~H~ilfe", "HILFE", menuOf("~I~nhalt", 518)))));
    desk->AddChild(bar);
    desk->FocusChild(bar);
    GlobalCommandHandler = [this](Word cmd) {
      // Returning early leaves the menu open, so one script can note several positions.
      if (cmd == 501) {  // Alt-C inside a menu: note where it is
        frames.push_back({TopFrame()->x, TopFrame()->y});
        return;
      }
      ran.push_back(cmd);
      PostCommand(cmCancel);  // ends the desktop
    };
  }
  void TearDown() override {
    // Torn down in the reverse order of SetUp, the desktop before the fixture it was built on.
    desk.reset();
    TkTest::TearDown();
  }
  std::unique_ptr<TContainer> desk;
  TMenuBar* bar = nullptr;
  std::vector<Word> ran;
  std::vector<TPoint> frames;
};

TEST_F(MenuBarTest, ItemsStandOneAfterTheOther) {
  EXPECT_EQ(bar->Width, 80);
  EXPECT_EQ(bar->Count(), 3);
  EXPECT_EQ(bar->ColumnOf(0), 1);
  EXPECT_EQ(bar->WidthOf(0), 7);
  EXPECT_EQ(bar->ColumnOf(1), 8);
  EXPECT_EQ(bar->ColumnOf(2), 18);
  EXPECT_EQ(bar->IndexAt(0), -1);
  // Column 17 is padding behind "Senden" but still belongs to that item.
  EXPECT_EQ(bar->IndexAt(17), 1);
  EXPECT_EQ(bar->IndexAt(24), 2);
  EXPECT_EQ(bar->IndexAt(25), -1);
  desk->Paint();
  EXPECT_EQ(screen->rowCp437(0).substr(0, 26), "  Datei  Senden    Hilfe  ");
  // The current item takes the background of the selection, and its hotkey keeps the highlight
  // foreground.
  EXPECT_EQ(attrAt(2, 0), (Colors.AuswFarbe & 0xF0) | Colors.Hell);  // current and focused
  EXPECT_EQ(attrAt(9, 0), (Colors.Window & 0xF0) | Colors.Hell);
  EXPECT_EQ(attrAt(10, 0), Colors.Window);
}

TEST_F(MenuBarTest, LeftAndRightMoveBetweenOpenMenus) {
  Snapshot before = snapshot();
  // Right and Enter open Senden. Two moves right go to Hilfe and round to Datei; two left go round
  // to Hilfe and on to Senden, where Down and Enter choose the second item. AltC notes a position
  // at four of these stops.
  screen->keys({KRight, KRet, AltC, KRight, AltC, KRight, AltC, KLeft, KLeft, AltC, KDn, KRet});
  EXPECT_EQ(desk->RunModal(), cmCancel);
  EXPECT_EQ(ran, (std::vector<Word>{513}));  // "Zweiter" of Senden
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].x, 8);  // under Senden
  EXPECT_EQ(frames[0].y, 1);
  EXPECT_EQ(frames[1].x, 18);  // Hilfe
  EXPECT_EQ(frames[2].x, 1);   // wrapped round to Datei
  EXPECT_EQ(frames[3].x, 8);   // and back left to Senden
  EXPECT_EQ(bar->Current(), 1);
  // The result is the number of the chosen item counted from 1; 0 means closed without a choice.
  EXPECT_EQ(bar->LastResult(), 2);
  Snapshot after = snapshot();
  // The top of the screen is left out, because the bar was first painted after the snapshot was
  // taken.
  EXPECT_TRUE(std::equal(after.cells.begin() + 160, after.cells.end(), before.cells.begin() + 160));
}

TEST_F(MenuBarTest, HotkeyAndMouseOpenTheirMenus) {
  // The letter alone opens the menu, so one Enter is enough to choose its first item.
  screen->type("h");
  screen->key(KRet);  // Inhalt: 518
  EXPECT_EQ(desk->RunModal(), cmCancel);
  EXPECT_EQ(ran, (std::vector<Word>{518}));
  EXPECT_EQ(bar->Current(), 2);
  // The same desktop runs a second time, so the log starts afresh.
  ran.clear();
  click(10, 0);  // Senden
  screen->keys({KESC});
  click(3, 0);  // Datei
  screen->keys({KDn, KRet});
  EXPECT_EQ(desk->RunModal(), cmCancel);
  EXPECT_EQ(ran, (std::vector<Word>{506}));
}

TEST_F(MenuBarTest, EscapeClosesTheMenuAndLeavesTheScreen) {
  // Painted first, so that the snapshot holds the bar and the top row can be compared too.
  desk->Paint();
  Snapshot before = snapshot();
  bool checked = false;
  GlobalCommandHandler = [&](Word) {
    checked = true;
    EXPECT_NE(snapshot(), before);  // the menu is open
    // Open does not return while the menu is up, so the handler, called from inside it, posts the
    // Esc that closes it.
    PostKey(KESC);
  };
  screen->key(AltC);
  bar->Open(0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(bar->LastResult(), 0);
  desk->Paint();
  EXPECT_EQ(snapshot().cells, before.cells);
}

TEST_F(MenuBarTest, AnyInputLeavesTheScreenBelowTheBar) {
  GlobalCommandHandler = [this](Word cmd) {
    ran.push_back(cmd);
    // No menu item uses 508, so a randomly chosen item cannot end the desktop early.
    if (cmd == 508) PostCommand(cmCancel);  // Alt-X ends the desktop
  };
  desk->Paint();
  Snapshot before = snapshot();
  // A fixed seed gives the same input on every run.
  std::mt19937 rng(99);
  // The low bytes of the numeric codes are the letters d, s, h and f, hotkeys of the bar and of
  // one menu item.
  const Word keys[] = {KLeft, KRight, KRet,   KDn,    KUp,    KESC,   KHome,
                       KEnd,  0x2064, 0x1F73, 0x2368, 0x3166, KSpace, KTAB};
  for (int i = 0; i < 80; ++i) {
    if (rng() % 5 == 0)
      click(static_cast<int>(rng() % 80), static_cast<int>(rng() % 6));
    else
      screen->key(keys[rng() % std::size(keys)]);
  }
  // Esc closes menus the random input left open before Alt-X ends the desktop.
  for (int i = 0; i < 4; ++i) screen->key(KESC);
  for (int i = 0; i < 3; ++i) screen->key(AltX);
  EXPECT_EQ(desk->RunModal(), cmCancel);
  EXPECT_GE(ran.size(), 3u);  // menu items were chosen on the way
  Snapshot after = snapshot();
  EXPECT_TRUE(std::equal(after.cells.begin() + 160, after.cells.end(), before.cells.begin() + 160));
  EXPECT_EQ(FrameCount(), 0);
}

// A command item two menus deep: both boxes close and the command reaches the owner.
TEST_F(MenuBarTest, CommandOfANestedSubmenuReachesTheOwner) {
  struct Owner : TContainer {
    using TContainer::TContainer;
    std::vector<Word> commands;
    // Takes 700 for itself: marking it handled stops further processing, and Finish ends RunModal
    // with cmOk. Other events go on to the base class.
    void OnUnhandled(EventRec& ev) override {
      if (ev.kind() == evCommand && ev.command() == 700) {
        commands.push_back(700);
        MarkHandled(ev);
        Finish(cmOk);
        return;
      }
      TContainer::OnUnhandled(ev);
    }
  };
  Owner owner(TRect{0, 0, 80, 25});
  owner.StateBits |= vsModal;
  TMenu* inner = NewSubMenu("", NewMenuItem("~T~ief", 700));
  TMenuBar* nested = NewMenuBar(NewBarItem(
      0, "~E~xtra", "EXTRA", NewSubMenu("", NewSubMenuItem("~U~nter", inner)), nullptr));
  owner.AddChild(nested);
  owner.FocusChild(nested);
  // The first Enter opens Extra, the second opens the submenu and the third chooses the item in
  // it.
  screen->keys({KRet, KRet, KRet});
  EXPECT_EQ(owner.RunModal(), cmOk);
  EXPECT_EQ(owner.commands, (std::vector<Word>{700}));
  EXPECT_EQ(FrameCount(), 0);  // neither box is left open
}

}  // namespace
}  // namespace lx
