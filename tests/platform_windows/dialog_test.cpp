// The dialog layer on the headless screen: layout in cells, keys, message boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/ansi.h"
#include "platform/windows/dialog.h"
#include "platform/windows/message_box.h"
#include "shared/allgtyps.h"
#include "tests/platform_windows/windows_fixture.h"

namespace lx::testing {
namespace {

using namespace win;
using namespace win::literals;

// A key code has the scan code in its high byte and the character in its low byte; this key has no
// character.
constexpr uint16_t kAltDown = 0xA000;

// Positions and sizes are in dialog units, 4 to a cell across and 8 down: Ok at 8, 48 stands in
// column 2, row 6 of the client area.
const DialogTemplate& sample() {
  static const DialogTemplate t{
      "SAMPLE", {}, "Probe", 160, 64, {}, 0, true,
      {
          {kStaticClass, "&Name", -1, 8, 8, 40, 8, SS_LEFT},
          {kComboBoxClass, "", 10, 8, 16, 80, 32, CBS_DROPDOWN | WS_TABSTOP},
          {kButtonClass, "&Laden", 11, 100, 16, 56, 8, BS_AUTOCHECKBOX | WS_TABSTOP},
          {kButtonClass, "&Ok", IDOK, 8, 48, 40, 8, BS_DEFPUSHBUTTON | WS_TABSTOP},
          {kButtonClass, "&Abbruch", IDCANCEL, 60, 48, 48, 8, BS_PUSHBUTTON | WS_TABSTOP},
      }};
  return t;
}

struct SampleRun {
  int result = 0;
  std::vector<unsigned> commands;
  std::string text;
  bool checked = false;
  std::string screen;
};

// Keys are queued first because RunModal returns only once the dialog has ended. The input must
// therefore lead to Ok or Cancel, or the run would not finish.
SampleRun runSample(headless::HeadlessPresentation& screen, const std::vector<uint16_t>& keys) {
  SampleRun run;
  for (uint16_t k : keys) screen.key(k);
  run.result = Dialog::RunModal(sample(), nullptr, [&](Dialog& d, unsigned msg, unsigned id) {
    if (msg == WM_INITDIALOG) {
      d.ComboAddString(10, "Eins");
      d.ComboAddString(10, "Zwei");
      // This text matches neither list entry, so a case can tell an untouched box from a chosen
      // entry.
      d.SetItemText(10, "Gruppe");
      run.screen = screen.screenText();
    }
    if (msg != WM_COMMAND) return false;
    run.commands.push_back(id);
    if (id == IDOK || id == IDCANCEL) {
      // The size counts the closing zero, so 5 leaves four characters: "Gruppe" becomes "Grup".
      // The controls are read before EndDialog, while the dialog still stands.
      run.text = d.ItemText(10, 5);
      run.checked = d.IsButtonChecked(11);
      d.EndDialog(static_cast<int>(id));
    }
    return true;
  });
  return run;
}

TEST_F(WindowsTest, DialogUnitsBecomeCellsAndTheDialogIsCentred) {
  std::unique_ptr<Dialog> d = Dialog::Create(sample(), nullptr, nullptr);
  ASSERT_TRUE(d);
  CellRect w = d->WindowRect();
  EXPECT_EQ(w.w, 42);  // 160 / 4 + frame
  EXPECT_EQ(w.h, 10);  // 64 / 8 + caption and bottom line
  // On a screen of 80 by 25 cells: (80 - 42) / 2 = 19 and (25 - 10) / 2 = 7, rounded down.
  EXPECT_EQ(w.x, 19);
  EXPECT_EQ(w.y, 7);
  CellRect ok = d->ItemRect(IDOK);
  EXPECT_EQ(ok.x, 2);
  EXPECT_EQ(ok.y, 6);
  EXPECT_EQ(screen->row(7).substr(19, 42).find("Probe"), 20u - 0u);
  // The client area starts at row 8, below the caption; the label's 8 units put it one row further
  // down.
  EXPECT_NE(screen->row(8 + 1).find("Name"), std::string::npos);
  EXPECT_NE(screen->row(8 + 6).find("< Ok >"), std::string::npos);
  // The hot key letter stands out.
  EXPECT_EQ(screen->cell(19 + 1 + 2, 8 + 1).attr, kHotAttr);
  DialogTemplate big = sample();
  // 400 units are 100 cells, wider than the screen, and creation fails instead of cutting the
  // dialog.
  big.cx = 400;
  EXPECT_EQ(Dialog::Create(big, nullptr, nullptr), nullptr);
  DialogTemplate unknown = sample();
  // One control of an unknown class is enough to refuse the whole dialog.
  unknown.controls.push_back({"NOSUCHCLASS", "", 1, 0, 0, 8, 8, 0});
  EXPECT_EQ(Dialog::Create(unknown, nullptr, nullptr), nullptr);
}

TEST_F(WindowsTest, KeysWorkTheControls) {
  struct Case {
    std::vector<uint16_t> keys;
    int result;
    std::string text;
    bool checked;
  };
  // Focus starts in the combo box, so typing edits its text at once and six backspaces empty
  // "Gruppe". One Tab leads to the check box, where three spaces leave it on, and three Tabs lead
  // to the Cancel button. With the list open, the first Enter only takes the entry; the second
  // presses Ok.
  const std::vector<Case> cases = {
      {{KRet}, IDOK, "Grup", false},                          // default button; text cut to size - 1
      {{KESC}, IDCANCEL, "Grup", false},
      {{AltL, KRet}, IDOK, "Grup", true},                     // a check box's letter toggles it
      {{KTAB, KSpace, KSpace, KSpace, KRet}, IDOK, "Grup", true},
      {{BckSp, BckSp, BckSp, BckSp, BckSp, BckSp, 0x1E61, KRet}, IDOK, "a", false},  // typing edits
      {{KDn, KRet}, IDOK, "Eins", false},                     // Down takes the next list entry
      {{kAltDown, KDn, KDn, KRet, KRet}, IDOK, "Zwei", false},   // the open list
      {{kAltDown, KESC, KRet}, IDOK, "Grup", false},             // Esc only closes the list
      {{KTAB, KTAB, KTAB, KRet}, IDCANCEL, "Grup", false},    // Enter presses the focused button
      {{KTAB, 0x3C61 /* unused letter */, AltA}, IDCANCEL, "Grup", false},
      {{AltF4}, IDCANCEL, "Grup", false},
  };
  for (const Case& c : cases) {
    SampleRun run = runSample(*screen, c.keys);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.text, c.text);
    EXPECT_EQ(run.checked, c.checked);
  }
}

TEST_F(WindowsTest, LeftPressesWorkTheControls) {
  // The sample lies at column 19, row 7; its client area starts one cell further in.
  auto click = [&](int x, int y) {
    screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y), 1);
    screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  };
  // The combo box spans columns 22 to 41 in row 10, with the arrow in its last cell. The open list
  // lies below, its entries in rows 11 and 12; the check box starts at column 45 and Ok at column
  // 22 of row 14.
  click(41, 10);  // the combo box's arrow opens the list
  click(25, 12);  // its second entry
  click(46, 10);  // the check box
  click(5, 5);    // outside the dialog: nothing
  click(25, 14);  // Ok
  SampleRun run = runSample(*screen, {});
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(run.text, "Zwei");
  EXPECT_TRUE(run.checked);
  // Opening the list and choosing from it send no command; neither does the press outside.
  EXPECT_EQ(run.commands, (std::vector<unsigned>{11, static_cast<unsigned>(IDOK)}));
}

TEST_F(WindowsTest, MessageBoxesAnswerWithTheirButtons) {
  screen->keys({AltN});
  EXPECT_EQ(MessageBox(nullptr, "Frage?", "Warnung", MB_YESNO | MB_ICONQUESTION), IDNO);
  screen->keys({KESC, KRet});  // Esc does nothing in a Yes / No box; Enter is Yes
  EXPECT_EQ(MessageBox(nullptr, "Frage?", "Warnung", MB_YESNO | MB_ICONQUESTION), IDYES);
  // A box with a single button gives that button's answer to Esc.
  screen->keys({KESC});
  EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_OK), IDOK);
}

TEST_F(WindowsTest, MessageBoxTextBreaksAtCrAndLfAndShowsAnsiAsCp437) {
  std::vector<std::string> rows;
  // MessageBox returns only after the answer, so the screen has to be copied from within: an event
  // 5000 microseconds ahead takes all 25 rows while the box is up.
  pc::machine().host.schedule(pc::machine().clock().now() + pc::Micros(5000), [&] {
    for (int y = 0; y < 25; ++y) rows.push_back(screen->row(y));
  });
  screen->keys({KRet});
  // CR alone and LF alone each start a new line, giving four lines in all.
  MessageBox(nullptr, "Datei \rC:\\X \rnicht vollstängig kopiert.\x0Aüber"_ansi, "ERROR", MB_OK | MB_ICONEXCLAMATION);
  auto at = [&](const std::string& text) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
      if (size_t x = rows[static_cast<size_t>(y)].find(text); x != std::string::npos) return std::pair<int, size_t>(y, x);
    return std::pair<int, size_t>(-1, 0);
  };
  auto caption = at("ERROR"), file = at("Datei"), path = at("C:\\X"), reason = at("nicht vollstängig kopiert."),
       last = at("über");
  ASSERT_GE(caption.first, 0);
  ASSERT_GE(file.first, 0);
  EXPECT_EQ(path.first, file.first + 1);
  EXPECT_EQ(reason.first, file.first + 2);
  EXPECT_EQ(last.first, file.first + 3);
  // Equal starting positions show that the lines are set flush left.
  EXPECT_EQ(path.second, file.second);
  EXPECT_EQ(last.second, file.second);
}

TEST(Ansi, ConvertsBetweenTheCodePages) {
  EXPECT_EQ("ä€ß"_ansi, "\xE4\x80\xDF");
  // A character that the other code page lacks becomes a question mark: the euro sign here, the
  // solid block in the next line.
  EXPECT_EQ(ansiToCp437("\xE4\xF6\xFC\xDF\x80"), "\x84\x94\x81\xE1?");
  EXPECT_EQ(cp437ToAnsi("\x84\x8E\xDB"), "\xE4\xC4?");
  // The sharp s has no capital in this code page and stays as it is.
  EXPECT_EQ(ansiUpper("a\xFC\xDF"), "A\xDC\xDF");
  EXPECT_EQ(ansiLower("LXWIN.EXE \xC4"), "lxwin.exe \xE4");
}

}  // namespace
}  // namespace lx::testing
