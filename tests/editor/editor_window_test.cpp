// The editor on the headless screen: the text rows and the status line, the cursor and
// its shape, the mouse, the load error box and the editor's SERVICE menu items.
#include <string>
#include <vector>

#include "editor/editor_window.h"
#include "platform/dos/dos.h"
#include "shared/cp437.h"
#include "tests/platform_dos/temp_tree.h"
#include "tests/toolkit/tk_fixture.h"
#include "toolkit/service_menu.h"

namespace lx::editor {
namespace {

class EditorWindowTest : public TkTest {
 protected:
  // Alt+C reaches the global handler, which keeps the screen and cursor of that moment.
  void captureOnAltC() {
    GlobalCommandHandler = [this](Word) {
      shots.push_back(snapshot());
      texts.push_back(screen->screenText());
    };
  }
  std::string row(const Snapshot& s, int y, int x, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r.push_back(static_cast<char>(s.cells[static_cast<size_t>((y * 80 + x + i) * 2)]));
    return r;
  }
  std::vector<Snapshot> shots;
  std::vector<std::string> texts;
};

TEST_F(EditorWindowTest, TextStatusLineAndCursor) {
  captureOnAltC();
  {
    TEditorWin w(40, 10, 30);
    w.Left = 5;
    w.Top = 3;
    screen->type("Hallo");
    screen->keys({KRet});
    screen->type("Welt");
    screen->keys({AltC, KIns, AltC, KESC});
    w.RunModal();
    EXPECT_EQ(w.Editor().Text().LineCount(), 2);
  }
  ASSERT_EQ(shots.size(), 2u);
  // Interior from (6, 4): two text rows, the status line in the last interior row.
  EXPECT_EQ(row(shots[0], 4, 6, 6), "Hallo ");
  EXPECT_EQ(row(shots[0], 5, 6, 6), "Welt  ");
  EXPECT_EQ(row(shots[0], 11, 6, 26), "    2:5  \xB3  99% \xB3 EINF \xB3  ");
  EXPECT_EQ(shots[0].cursorX, 10);
  EXPECT_EQ(shots[0].cursorY, 5);
  EXPECT_EQ(shots[0].shape, CursorShapeOf(0));
  EXPECT_EQ(row(shots[1], 11, 6, 26), "    2:5  \xB3  99% \xB3 \x9A" "BER \xB3  ");
  EXPECT_EQ(shots[1].shape, CursorShapeOf(1));
}

TEST_F(EditorWindowTest, ScrollingFollowsTheCursorAndTheMousePlacesIt) {
  captureOnAltC();
  TEditorWin w(20, 6, 250);  // 18 x 3 text cells from (3, 2)
  w.Left = 2;
  w.Top = 1;
  TEditorCore& t = w.Editor().Text();
  for (int i = 1; i <= 9; ++i) t.InsertLine(i - 1, "Zeile " + std::to_string(i));
  screen->keys({KPgdn, AltC});
  click(5, 3);
  screen->keys({AltC, KESC});
  w.RunModal();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(row(shots[0], 2, 3, 7), "Zeile 4");
  EXPECT_EQ(t.TopLine, 4);
  EXPECT_EQ(t.CurLine, 5);  // the click: second text row, third column
  EXPECT_EQ(t.CurCol, 3);
}

TEST_F(EditorWindowTest, LoadErrorShowsTheMessageBox) {
  dos::Dos& d = dos::machineDos();
  d.reset({});
  testing::TempTree tree;
  d.mapDrive(2, dos::DriveMapping::host(tree.root()));
  d.selectDrive(2);
  std::string box;
  IdleHook = [&] {
    if (box.empty() && screen->screenText().find("Fehler aufgetreten") != std::string::npos)
      box = screen->screenText();
  };
  TEditorWin w(40, 10);
  screen->keys({KESC});
  TLoadResult r = w.Editor().Load("C:\\FEHLT.TXT");
  IdleHook = nullptr;
  EXPECT_TRUE(r.Failed);
  EXPECT_NE(box.find("A C H T U N G"), std::string::npos);
  EXPECT_NE(box.find("Beim Laden des Textes ist ein"), std::string::npos);
  EXPECT_NE(box.find("Fehler aufgetreten (-1, 2)"), std::string::npos);
  d.unmapDrive(2);
  d.reset({});
}

TEST_F(EditorWindowTest, ServiceMenuItemsWorkOnTheText) {
  InstallServiceMenu();
  TEditorWin w(40, 10);
  TEditorCore& t = w.Editor().Text();
  t.SetLine(1, "weg damit");
  t.InsertLine(1, "bleibt");
  // F1, the submenu "Editor", its first item "Zeile löschen", then out of both menus.
  screen->keys({KF1, 0x1265, KRet, KESC, KESC, KESC});
  w.RunModal();
  EXPECT_EQ(std::string(t.Line(1)), "bleibt");
  EXPECT_EQ(t.LineCount(), 1);
  ServiceMenuHook = nullptr;
}

// The SERVICE menu items of the editor, submenus with their titles, as CP437 bytes; the
// '>' that splits an item into text and key hint is put back where the menu removed it.
void collectItems(TMenuItem* item, const std::string& indent, std::vector<std::string>& out) {
  for (; item; item = item->NextItem) {
    std::string caption(item->ItemCaption);
    if (item->HasFlag(mo_LBChar)) caption.insert(item->SplitPos, ">");
    out.push_back(indent + caption);
    if (item->SubMenu) {
      out.push_back(indent + "= " + std::string(item->SubMenu->Title));
      collectItems(item->SubMenu->Items, indent + "  ", out);
    }
  }
}

TEST_F(EditorWindowTest, ServiceMenuTextsAreTheCp437Bytes) {
  TEditorWin w(40, 10);
  TMenuItem* items = w.ServiceItems();
  std::vector<std::string> got;
  collectItems(items, "", got);
  DisposeMenuItems(items);
  const std::vector<std::string> expected = {
      "Bildschirmimport>~F4~",
      "Bildschirmexport>~Alt-F4~",
      "~A~utofunktionen",
      "= AUTOFUNKTIONEN",
      "  Benutzername>~Alt-N~",
      "  Tagesdatum>~Alt-D~",
      "  Uhrzeit>~Alt-T~",
      "~E~ditor",
      "= EDITOR",
      "  Zeile l~\x94~schen>~^Y~",
      "  Zeile ~e~inf\x81gen",
      "  Rest der Zeile l\x94schen",
      "~B~lockfunktionen",
      "= BLOCKFUNkTIONEN",
      "  ~K~opieren>^KC",
      "  ~V~erschieben>^KV",
      "  ~L~\x94schen>^KY",
      "  Ver~s~tecken>^KH",
      "  ~I~n Textdatei>^KW",
      "  ~A~us Textdatei>^KR",
      "  In Zwischenablage>~^Einfg~",
      "  Aus Zwischenablage>~\x12"
      "Einfg~",
      "Linienzeichen>~F6~",
      "Linienmodus>~\x12"
      "F6~",
      "Einf\x81gemodus",
  };
  EXPECT_EQ(got, expected);
}

// An owner's form mask item stands third, its own items last.
TEST_F(EditorWindowTest, OwnersMaskItemStandsAfterTheScreenExport) {
  struct MaskOwner : TEditorWin {
    MaskOwner() : TEditorWin(40, 10) {}
    TMenuItem* MaskItem(TMenuItem* next) override {
      return NewMenuItem("~M~aske (Alt-M)", 600, next);
    }
    TMenuItem* OwnerItems() override { return NewMenuItem("~S~enden", 601); }
  } w;
  TMenuItem* items = w.ServiceItems();
  std::vector<std::string> got;
  for (TMenuItem* i = items; i; i = i->NextItem) got.emplace_back(i->ItemCaption);
  DisposeMenuItems(items);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[2], "~M~aske (Alt-M)");
  EXPECT_EQ(got[3], "~A~utofunktionen");
  EXPECT_EQ(got[9], "~S~enden");
}

TEST_F(EditorWindowTest, SearchDialogProposesTheWordAndSearches) {
  TEditorWin w(50, 10);
  TEditorCore& t = w.Editor().Text();
  std::vector<std::pair<int, int>> at;
  GlobalCommandHandler = [&](Word) {
    texts.push_back(screen->screenText());
    at.emplace_back(t.CurLine, t.CurCol);
  };
  t.SetLine(1, "Anfang");
  t.InsertLine(1, "ein Wort und noch ein Wort");
  t.MoveTo(2, 7);
  // Ctrl+Q F opens "SUCHEN" with "Wort"; replace it by "ein" and accept with F10.
  screen->keys({CtrlQ, 0x2166, AltC, CtrlBS});
  screen->type("ein");
  screen->keys({KF10, AltC, CtrlL, AltC, KESC});
  w.RunModal();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find("SUCHEN"), std::string::npos);
  EXPECT_NE(texts[0].find("Wort"), std::string::npos);
  EXPECT_EQ(texts[1].find("SUCHEN"), std::string::npos);
  EXPECT_EQ(t.Search->Text, "ein");
  EXPECT_EQ(at[1], std::make_pair(2, 1));   // the first match from the top
  EXPECT_EQ(at[2], std::make_pair(2, 19));  // Ctrl+L: the next one
}

TEST_F(EditorWindowTest, BlockColourAndLineDrawingCursorShapes) {
  captureOnAltC();
  {
    TEditorWin w(40, 10);
    w.Left = 5;
    w.Top = 3;
    w.Editor().Text().SetLine(1, "abcdef");
    // Alt+C, like any key that does not draw, also ends the drawing.
    screen->keys({CtrlK, CtrlB, KRight, KRight, KRight, CtrlK, CtrlK, AltC, KF6, AltC, ShiftF6,
                  KF6, AltC, KESC});
    w.RunModal();
  }
  ASSERT_EQ(shots.size(), 3u);
  auto attr = [](const Snapshot& s, int x, int y) {
    return s.cells[static_cast<size_t>((y * 80 + x) * 2 + 1)];
  };
  EXPECT_EQ(attr(shots[0], 6, 4), Colors.AuswFarbe);  // columns 1 ... 3 of line 1
  EXPECT_EQ(attr(shots[0], 8, 4), Colors.AuswFarbe);
  EXPECT_NE(attr(shots[0], 9, 4), Colors.AuswFarbe);
  EXPECT_EQ(shots[0].shape, CursorShapeOf(0));
  EXPECT_EQ(shots[1].shape, CursorShapeOf(2));  // single lines
  EXPECT_EQ(shots[2].shape, CursorShapeOf(3));  // double lines
}

TEST_F(EditorWindowTest, HeldShiftRepeatsTheDrawingStepUpToTheNextCharacter) {
  TEditorWin w(40, 10);
  TEditorCore& t = w.Editor().Text();
  t.SetLine(1, "       X");
  t.InsertLine(1, "");
  screen->keys({KF6});
  screen->key(KRight, sb1_ShiftLinks);  // Shift stays down until the next key
  screen->pause(std::chrono::seconds(2));
  screen->keys({KDn, KLeft});  // without Shift: one step each
  screen->pause(std::chrono::seconds(2));
  screen->keys({KESC});
  w.RunModal();
  // The run stopped on the "X", which the step down then turned into a corner.
  EXPECT_EQ(std::string(t.Line(1)), std::string(7, '\xC4') + "\xBF");
  EXPECT_EQ(std::string(t.Line(2)), std::string(7, ' ') + "\xD9");
  EXPECT_EQ(t.CurLine, 2);
  EXPECT_EQ(t.CurCol, 7);
}

TEST_F(EditorWindowTest, DataTransferMenuChoosesTheLayout) {
  dos::Dos& d = dos::machineDos();
  d.reset({});
  testing::TempTree tree;
  d.mapDrive(2, dos::DriveMapping::host(tree.root()));
  d.selectDrive(2);
  std::string menu;
  IdleHook = [&] {
    std::string now = screen->screenText();
    if (menu.empty() && now.find("DATEN\u00DCBERGABE") != std::string::npos) menu = now;
  };
  std::string typed = "-";
  {
    TEditorWin w(40, 10);
    TEditorCore& t = w.Editor().Text();
    t.SetLine(1, "Zeile");
    t.Services.UserId = [] { return uint32_t{0xBEEF}; };
    t.Services.ProgramDir = "C:\\";
    t.Services.TemporaryLeave = [&typed](std::string_view f) { typed = std::string(f); };
    screen->keys({CtrlK, CtrlB, KEnd, CtrlK, CtrlK, AltF4});
    screen->type("z");
    screen->keys({KESC});
    w.RunModal();
  }
  IdleHook = nullptr;
  EXPECT_NE(menu.find("Tabellenkalkulation"), std::string::npos);
  EXPECT_EQ(typed, "C:\\LX00BEEF.EXP");
  EXPECT_EQ(tree.read("LX00BEEF.EXP"),
            std::string("Z\0e\0i\0l\0e\0\r\x1C\0G", 14));  // the line, Enter, Home
  d.unmapDrive(2);
  d.reset({});
}

}  // namespace
}  // namespace lx::editor
