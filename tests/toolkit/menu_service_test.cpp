// The SERVICE menu of a window: items from the window's flags and from the window
// itself, opened by F1, choosing by key code, and the command reaching the window.
#include <memory>
#include <string>
#include <vector>

#include "shared/cp437.h"
#include "tk_fixture.h"
#include "toolkit/service_menu.h"

namespace lx {
namespace {

using namespace lx::literals;

class ServiceMenuTest : public TkTest {
 protected:
  void SetUp() override {
    TkTest::SetUp();
    InstallServiceMenu();
  }
  void TearDown() override {
    // The hook is global, so it is cleared here; otherwise windows in later tests would still get
    // the menu.
    ServiceMenuHook = nullptr;
    TkTest::TearDown();
  }
  // The rows of the topmost frame while it is open, taken by the global command Alt-C.
  void captureOnAltC(std::vector<std::string>& rows) {
    // The handler keeps a reference to the vector, so the vector must live as long as the handler
    // can be called. The command itself is ignored: any global command takes the picture.
    GlobalCommandHandler = [this, &rows](Word) {
      FrameBlock* f = TopFrame();
      for (int y = f->y; y < f->y + f->height; ++y)
        rows.push_back(
            screen->rowCp437(y).substr(static_cast<size_t>(f->x), static_cast<size_t>(f->width)));
    };
  }
};

// Logs what reaches the window in a single vector, so the test can check the order as well as the
// commands. Its own two commands arrive in OnCommand, printing and parameters through their
// virtual methods.
struct ToolWindow : TWin, TServiceItems {
  ToolWindow() : TWin(40, 10) {}
  TMenuItem* ServiceItems() override {
    std::string intern = std::string("Intern übernehmen>~F10~"_cp) + std::string(cKF10);
    // The trailing underscore is needed because extern is a keyword. The visible hint after the >
    // and the key code at the end are separate: one is drawn, the other is matched.
    std::string extern_ = std::string("Extern übernehmen>~Alt-F4~"_cp) + std::string(cAltF4);
    return NewMenuItem(intern, 191, NewMenuItem(extern_, 190));
  }
  void OnCommand(EventRec& ev) override {
    // The window's own commands are marked as handled and stop here; the others must go on to
    // TWin.
    if (ev.command() == 190 || ev.command() == 191) {
      commands.push_back(ev.command());
      MarkHandled(ev);
      return;
    }
    TWin::OnCommand(ev);
  }
  void Print() override { commands.push_back(cmPrint); }
  void Parameters() override { commands.push_back(cmParameters); }
  std::vector<Word> commands;
};

TEST_F(ServiceMenuTest, FlagsGiveTheirItemsInOrder) {
  TWin w(40, 10);
  w.WinExtra = weBindAltP | weBindAltQM;
  w.WinFlags |= wfBindAltD;
  // The caller owns the built menu, hence the smart pointer. The flags come from two different
  // fields, yet the items follow a fixed order: Parameter, Suchen, Drucken.
  std::unique_ptr<TMenu> menu(BuildServiceMenu(w));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(std::string_view(menu->Title), "SERVICE");
  ASSERT_EQ(CountItems(menu->Items), 3);
  struct Expected {
    const char* caption;
    Word key, cmd;
  } expected[] = {{"Parameter~Alt-P~", AltP, cmParameters},
                  {"Suchen~Alt-?~", AltQM, cmSearch},
                  {"Drucken~Alt-D~", AltD, cmPrint}};
  for (int i = 0; i < 3; ++i) {
    const TMenuItem* item = ItemAt(menu->Items, i);
    EXPECT_EQ(std::string_view(item->ItemCaption), expected[i].caption);
    EXPECT_EQ(item->ItemKey, expected[i].key);
    EXPECT_EQ(item->ItemCmd, expected[i].cmd);
    EXPECT_TRUE(item->HasFlag(mo_LBChar));
  }
  TWin bare(40, 10);
  // A window that offers nothing gets a null pointer and not an empty menu, so the result has to
  // be tested before use.
  EXPECT_EQ(BuildServiceMenu(bare), nullptr);
  TWin printOnly(40, 10);
  printOnly.WinFlags |= wfBindAltD;
  std::unique_ptr<TMenu> one(BuildServiceMenu(printOnly));
  EXPECT_EQ(CountItems(one->Items), 1);
}

TEST_F(ServiceMenuTest, F1OpensTheMenuAndItsChoiceReachesTheWindow) {
  std::vector<std::string> rows;
  captureOnAltC(rows);
  ToolWindow w;
  w.Left = 10;
  w.Top = 4;
  w.WinExtra = weBindF1 | weBindAltP;
  w.WinFlags |= wfBindAltD;
  screen->keys({KF1, AltC, KF10});  // F10 is the key code of the first item
  screen->keys({KF1, AltD});        // Alt-D in the menu chooses Drucken
  screen->keys({AltP, KESC});       // the window binds Alt-P directly as well
  EXPECT_EQ(w.RunModal(), cmCancel);
  EXPECT_EQ(w.commands, (std::vector<Word>{191, cmPrint, cmParameters}));
  // Two items of the window, the separator and two from the flags make 5 entries, plus 4 for the
  // frame and the blank rows.
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_NE(rows[0].find("SERVICE"), std::string::npos);
  // The inner width is 24: "Extern" and its verb take 17 columns, the gap 1 and "Alt-F4" 6. The
  // shorter rows are filled up between text and hint.
  auto row = [](std::string left, std::string hint) {
    return "\xB3 " + left + std::string(24 - left.size() - hint.size(), ' ') + hint + " \xB3";
  };
  // The literal is broken after \x81 because the b that follows is a hexadecimal digit and would
  // be read as part of the escape.
  EXPECT_EQ(rows[2], row("Intern \x81"
                         "bernehmen",
                         "F10"));
  EXPECT_EQ(rows[3], row("Extern \x81"
                         "bernehmen",
                         "Alt-F4"));
  EXPECT_EQ(rows[4], "\xC3" + std::string(26, '\xC4') + "\xB4");
  EXPECT_EQ(rows[5], row("Parameter", "Alt-P"));
  EXPECT_EQ(rows[6], row("Drucken", "Alt-D"));
}

TEST_F(ServiceMenuTest, MenuOpensAtTheCascadePositionAndRestoresTheWindow) {
  TWin w(40, 10);
  w.Left = 10;
  w.Top = 4;
  w.WinExtra = weBindF1 | weBindAltQM;
  w.Open();
  auto cells = snapshot().cells;
  int menuX = -1, menuY = -1;
  // Shows that the menu really changed the screen; without it the comparison at the end would also
  // hold if nothing had been drawn.
  bool covered = false;
  GlobalCommandHandler = [&](Word) {
    menuX = TopFrame()->x;
    menuY = TopFrame()->y;
    covered = snapshot().cells != cells;
  };
  // The first Esc closes the menu, the second the window. The menu stands 3 columns right of and 2
  // rows below the window's corner at 10, 4.
  screen->keys({KF1, AltC, KESC, KESC});
  EXPECT_EQ(w.RunModal(), cmCancel);
  EXPECT_EQ(menuX, 13);
  EXPECT_EQ(menuY, 6);
  EXPECT_TRUE(covered);
  EXPECT_EQ(snapshot().cells, cells);
}

}  // namespace
}  // namespace lx
