// The settings dialog "EINSTELLUNGEN" on the headless screen against a real lxserver:
// every field stored at its offset, cancelling, the phone book list with the personal and
// the shared books, the colour preview, the presets, the graphics test from "EXTRAS" and
// the way from the main menu.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/api/catalogue.h"
#include "frontend/core/front_end.h"
#include "frontend/core/program.h"
#include "frontend/core/session.h"
#include "frontend/core/settings.h"
#include "frontend/core/settings_dialog.h"
#include "frontend/sending/phone_book_select.h"
#include "platform/headless/headless.h"
#include "platform/ipx/header.h"
#include "platform/pc/framebuffer.h"
#include "platform/pc/machine.h"
#include "server/faxapi/phone_book_store.h"
#include "server/faxapi/schema.h"
#include "server/store/store.h"
#include "shared/cp437.h"
#include "tests/api/live_server.h"
#include "tests/frontend_core/fixture.h"
#include "toolkit/colours.h"
#include "toolkit/event_queue.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace lx::core {
namespace {

using namespace lx::literals;
using api::test::LiveServer;

// The key code the headless keyboard gives for a character, so that letters and digits can stand
// in a script beside constants such as KRet.
uint16_t Char(char c) {
  return headless::HeadlessPresentation::keyForChar(static_cast<uint8_t>(c)).keyCode;
}

// The machine, a logged-in station and an open session on the suite's server; a script
// of steps, each run at the first idle moment whose screen shows its text.
class DialogTest : public testing::Test {
 protected:
  static LiveServer& server() { return *server_; }
  // Starts the one server a suite shares. With books, they are written directly into the server's
  // store file, the schema first, and their ids are kept because the tests compare stored settings
  // with them.
  static void StartServer(bool withBooks) {
    server_ = new LiveServer();
    if (!withBooks) return;
    auto store = server::Store::open(server_->storeFile(), false);
    faxapi::createSchema(*store);
    faxapi::PhoneBookStore books(*store);
    kunden_ = books.createSharedBook("Kunden");
    lieferanten_ = books.createSharedBook("Lieferanten");
  }
  static void TearDownTestSuite() {
    delete server_;
    // Both suites below use this same pointer, one after the other, so it is cleared for the next
    // one to fill.
    server_ = nullptr;
  }
  void SetUp() override {
    pc_ = std::make_unique<test::PcFixture>();
    station_ = std::make_unique<api::test::Station>(server_->address(ipx::kFileServerSocket));
    ASSERT_TRUE(station_->login(LiveServer::kUser, api::test::kPassword));
    InitScreen();
    InitMouse();
    pc_->recordScreens();
    // The hook installed so far is kept and called first, so last() already holds the current
    // screen when a step acts.
    auto record = IdleHook;
    IdleHook = [this, record] {
      record();
      // At most one step runs in an idle call, and none once the script is used up. A script must
      // therefore end with keys that close the dialog, or the call under test keeps waiting for
      // input.
      if (next_ >= steps_.size()) return;
      if (pc_->screen().screenText().find(steps_[next_].text) == std::string::npos) return;
      if (steps_[next_].act()) ++next_;
    };
    program().serverName = LiveServer::kFaxName;
    OpenUserSession();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the session ends while the station and the machine
    // it runs on still exist.
    api::CloseSession();
    DoneScreen();
    station_.reset();
    pc_.reset();
  }

  void when(std::string text, uint16_t key) {
    // The text may stand anywhere on the screen, so several steps in a row can wait for the same
    // title. They still press their keys at separate idle moments, in the order given.
    steps_.push_back({std::move(text), [this, key] {
                        pc_->screen().key(key);
                        return true;
                      }});
  }
  void when(std::string text, std::function<void()> act) {
    steps_.push_back({std::move(text), [act] {
                        act();
                        return true;
                      }});
  }
  // A step that counts as done only when `act` answers true.
  void whenReady(std::string text, std::function<bool()> act) {
    steps_.push_back({std::move(text), std::move(act)});
  }
  void type(const std::string& text, std::string_view digits) {
    for (char c : digits) when(text, Char(c));
  }
  // Tests check this before the results, since a script that got stuck would make the later
  // comparisons meaningless.
  bool scriptDone() const { return next_ == steps_.size(); }
  std::string last() const { return pc_->screens().empty() ? "" : pc_->screens().back(); }

  std::string fileName() const { return program().userIdText + ".DAT"; }
  void writeSettings(const Settings& s) const {
    // The file is the plain bytes of the record, so an offset in the record is also an offset in
    // the file.
    pc_->writeFile(fileName(), std::string(reinterpret_cast<const char*>(s.data()), s.kSize));
  }
  std::string fileBytes() const {
    std::ifstream in(pc_->programDir() / fileName(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  static std::string bytesOf(const Settings& s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.kSize);
  }

  // The screen position of the first cell of `cp437` on the screen; nullopt when absent.
  std::optional<std::pair<int, int>> find(std::string_view cp437) const {
    for (int y = 0; y < 25; ++y) {
      // The row is searched in code page 437, where one byte is one cell; the byte index is
      // therefore the column. In UTF-8 an umlaut would shift it.
      size_t x = pc_->screen().rowCp437(y).find(cp437);
      if (x != std::string::npos) return std::make_pair(static_cast<int>(x), y);
    }
    return std::nullopt;
  }
  uint8_t attrAt(int x, int y) const { return pc_->screen().cell(x, y).attr; }

  static LiveServer* server_;
  static uint32_t kunden_, lieferanten_;
  std::unique_ptr<test::PcFixture> pc_;
  std::unique_ptr<api::test::Station> station_;
  struct Step {
    std::string text;
    std::function<bool()> act;
  };
  std::vector<Step> steps_;
  // The first step not yet done. It is not reset between two dialogs of one test; steps added
  // later simply follow on.
  size_t next_ = 0;
};
LiveServer* DialogTest::server_ = nullptr;
uint32_t DialogTest::kunden_ = 0;
uint32_t DialogTest::lieferanten_ = 0;

class Settings_ : public DialogTest {
 protected:
  static void SetUpTestSuite() { StartServer(true); }
};

class SettingsWithoutBooks : public DialogTest {
 protected:
  static void SetUpTestSuite() { StartServer(false); }
};

constexpr const char* kTitle = "EINSTELLUNGEN (DEMO)";

TEST_F(Settings_, EveryFieldReachesItsOffset) {
  Settings before;
  before.setDefaults();
  before.setU8(30, 0x5A);  // bytes without a field travel unchanged
  before.setU8(100, 0x33);
  writeSettings(before);

  // The script is queued completely before SettingsDialog is called, because that call returns
  // only when the dialog closes. The keys go through the fields in order: hotkey, phone book, wrap
  // length, fax scale, memory, resident flag, entry limit, then the colours.
  when(kTitle, KRet);
  when("HOTKEYS", Char('1'));
  when("Rechts-Shift-F11", KTAB);
  when(kTitle, KRet);
  // The list starts on the personal book, so two steps down pass Kunden and reach Lieferanten.
  when("Lieferanten", KDn);
  when("Lieferanten", KDn);
  when("Lieferanten", KRet);
  when(kTitle, KTAB);
  type(kTitle, "66");
  when(kTitle, KTAB);
  when(kTitle, KRet);
  // Four steps down reach the entry 200%, which is stored as scale 4.
  for (int i = 0; i < 4; ++i) when("FAX-DARSTELLUNG", KDn);
  when("FAX-DARSTELLUNG", KRet);
  when("200%", KTAB);
  when(kTitle, KRet);
  when("AUSWAHL", Char('x'));
  when("XMS", KTAB);
  when(kTitle, KSpace);
  when(kTitle, KTAB);
  type(kTitle, "20000");
  // Seven colour fields, one arrow key in each: window background and text, title background and
  // text, selection background and text, highlight. The single KLeft is the title background,
  // going from 3 to 2.
  for (uint16_t key : {KRight, KRight, KLeft, KRight, KRight, KRight, KRight}) {
    when(kTitle, KTAB);
    when(kTitle, key);
  }
  // EXTRAS takes mode, width, height and scan interval. Its F10 only returns to the main dialog;
  // the F10 after that confirms the whole record.
  when(kTitle, KF2);
  type("EXTRAS", "16");
  when("EXTRAS", KTAB);
  type("EXTRAS", "800");
  when("EXTRAS", KTAB);
  type("EXTRAS", "600");
  when("EXTRAS", KTAB);
  type("EXTRAS", "0");
  when("EXTRAS", KF10);
  when(kTitle, KF10);
  SettingsDialog();
  ASSERT_TRUE(scriptDone()) << next_ << "\n" << last();

  // Starting from the written record keeps bytes 30 and 100 in the comparison, so a byte lost on
  // the way through the dialog would show.
  Settings expected = before;
  expected.setHotkeyIndex(4);
  expected.setStandardPhoneBook(lieferanten_);
  expected.setWrapLength(66);
  expected.setFaxScale(4);
  expected.setMemoryUse(kMemoryXms);
  expected.setResidentAfterStart(false);
  expected.setMaxEntries(16000);  // 20000 is cut on confirmation
  expected.setU8(4, 0x28);        // window: background 1 -> 2, text 7 -> 8
  expected.setU8(3, 0x21);        // title: background 3 -> 2, text 0 -> 1
  expected.setU8(5, 0x41);        // selection: background 3 -> 4, text 0 -> 1
  expected.setU8(6, 0x00);        // highlight: 15 wraps to 0
  expected.setGraphicsMode(16);
  expected.setXResolution(800);
  expected.setYResolution(600);
  expected.setScanInterval(5);  // 0 becomes 5 after EXTRAS
  EXPECT_EQ(fileBytes(), bytesOf(expected));
  EXPECT_EQ(settings().bytes, expected.bytes);
  EXPECT_EQ(currentPhoneBook(), lieferanten_);
  EXPECT_EQ(ActiveHotkey(), 0x0157);
  EXPECT_EQ(Colors.Window, 0x28);
  EXPECT_EQ(Colors.WinHead, 0x21);
  EXPECT_EQ(Colors.AuswFarbe, 0x41);
  // The highlight inside a window is composed from two settings: background 2 from the window
  // colour 28h and text colour 0 from the highlight.
  EXPECT_EQ(Colors.HellWin, 0x20);
}

TEST_F(Settings_, CancelledDialogChangesNothing) {
  Settings before;
  before.setDefaults();
  // A value set by hand and a byte without a field, so that the comparison with the global record
  // below cannot be met by plain defaults.
  before.setWrapLength(70);
  before.setU8(30, 0x5A);
  writeSettings(before);

  when(kTitle, KTAB);
  when(kTitle, KTAB);
  type(kTitle, "99");
  // The preset is chosen inside the dialog and must be lost with it, as must the typed 99.
  when(kTitle, KF5);
  when("FARBVORGABE", Char('d'));
  when(kTitle, KF2);
  type("EXTRAS", "16");
  when("EXTRAS", KESC);
  when("speichern", Char('n'));  // EXTRAS: the change is dropped
  when(kTitle, KESC);
  // The question has three outcomes here: "n" drops the changes, while Esc answers neither way and
  // leaves the dialog open, so it has to be left once more.
  when("speichern", KESC);  // back into the dialog
  when(kTitle, KESC);
  when("speichern", Char('n'));
  SettingsDialog();
  ASSERT_TRUE(scriptDone()) << next_ << "\n" << last();
  EXPECT_EQ(fileBytes(), bytesOf(before));
  EXPECT_EQ(settings().bytes, before.bytes);  // the file as loaded when the dialog opened
  EXPECT_EQ(Colors.WinHead, 0x30);            // the preset was not applied
  EXPECT_EQ(Colors.Window, 0x17);

  // Without a change Esc closes at once and writes nothing.
  std::filesystem::remove(pc_->programDir() / fileName());
  // The file was removed just before, so it could exist afterwards only if this Esc had written
  // it. No question appears either, as the script has no answer for one.
  when(kTitle, KESC);
  SettingsDialog();
  ASSERT_TRUE(scriptDone()) << last();
  EXPECT_FALSE(std::filesystem::exists(pc_->programDir() / fileName()));
}

TEST_F(Settings_, PhoneBookListHasThePersonalBookThenTheSharedOnes) {
  uint32_t me = api::GetUserId();
  std::vector<sending::BookItem> books = sending::ReadBookList();
  ASSERT_EQ(books.size(), 3u);
  EXPECT_EQ(books[0].name, "(Persönlich)"_cp);
  EXPECT_EQ(books[0].id, me);
  EXPECT_EQ(books[1].name, "Kunden");
  EXPECT_EQ(books[1].id, kunden_);
  EXPECT_EQ(books[2].name, "Lieferanten");
  EXPECT_EQ(books[2].id, lieferanten_);

  Settings s;
  s.setDefaults();
  s.setStandardPhoneBook(me);
  writeSettings(s);
  std::string list;
  when(kTitle, KTAB);
  when("DEMO", KRet);  // the personal book shows the user's name
  // This step keeps the screen while the list is open and then moves down to Kunden. The order of
  // the entries is checked later on that copy, by comparing where the names stand.
  when("NUMMERNBUCH", [&] {
    list = pc_->screen().screenText();
    pc_->screen().key(KDn);
  });
  when("NUMMERNBUCH", KRet);
  when("Kunden", KF10);
  SettingsDialog();
  ASSERT_TRUE(scriptDone()) << next_ << "\n" << last();
  size_t personal = list.find("(Persönlich)"), first = list.find("Kunden"),
         second = list.find("Lieferanten");
  ASSERT_NE(personal, std::string::npos) << list;
  ASSERT_NE(first, std::string::npos) << list;
  ASSERT_NE(second, std::string::npos) << list;
  EXPECT_LT(personal, first);
  EXPECT_LT(first, second);
  EXPECT_EQ(settings().standardPhoneBook(), kunden_);

  // The list opens on the chosen book: one step down is the next shared book.
  when(kTitle, KTAB);
  when("Kunden", KRet);
  when("NUMMERNBUCH", KDn);
  when("NUMMERNBUCH", KRet);
  when("Lieferanten", KF10);
  SettingsDialog();
  ASSERT_TRUE(scriptDone()) << next_ << "\n" << last();
  EXPECT_EQ(settings().standardPhoneBook(), lieferanten_);
}

TEST_F(SettingsWithoutBooks, OnlyThePersonalBookAndAnUnknownBookBecomesZero) {
  std::vector<sending::BookItem> books = sending::ReadBookList();
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(books[0].name, "(Persönlich)"_cp);
  EXPECT_EQ(sending::PhoneBookName(0x5000FFFF), "");

  Settings s;
  s.setDefaults();
  s.setStandardPhoneBook(0x5000FFFF);  // a book that was deleted
  writeSettings(s);
  std::string shown;
  when(kTitle, [&] {
    shown = pc_->screen().screenText();
    pc_->screen().key(KF10);
  });
  SettingsDialog();
  ASSERT_TRUE(scriptDone()) << last();
  size_t row = shown.find("Standard-Nummernbuch");
  ASSERT_NE(row, std::string::npos) << shown;
  // Cuts the screen text to the one line of this field. What follows the square mark may hold only
  // blanks and the frame, since a name there would mean the deleted book was still shown.
  std::string line = shown.substr(row, shown.find('\n', row) - row);
  std::string field = line.substr(line.find("■") + std::string("■").size());
  EXPECT_EQ(field.find_first_not_of(" │"), std::string::npos) << line;  // no name shown
  // The phone book id takes four bytes at offset 74. Confirming with an unknown book stores zero
  // there.
  EXPECT_EQ(fileBytes().substr(74, 4), std::string(4, '\0'));
  EXPECT_EQ(settings().standardPhoneBook(), 0u);
  Settings back;
  LoadOrSave(back, kLoad);  // a zero book loads as the default again
  EXPECT_EQ(back.standardPhoneBook(), kPersonalBookDefault);
}

// The preview cells: the "o" of "Normaler Text" (window text), its "N" (highlight), the
// "e" of "Leuchtbalken" (selection bar), its "L", and a cell of the title line.
struct PreviewCells {
  uint8_t text, highlight, bar, barHighlight, title;
};

TEST_F(Settings_, ColourChangesAndTheDesignerPresetShowInThePreview) {
  Settings s;
  s.setDefaults();
  writeSettings(s);
  std::vector<PreviewCells> seen;
  auto probe = [&] {
    // The search leaves out the first letter, so the position found is a cell in the normal colour
    // and the cell to its left is the highlighted letter.
    auto normal = find("ormaler Text");
    auto bar = find("euchtbalken");
    // A failed ASSERT leaves only this lambda, not the test. The missing entry is then caught by
    // the size check on `seen`.
    ASSERT_TRUE(normal && bar) << pc_->screen().screenText();
    auto [x, y] = *normal;
    seen.push_back({attrAt(x, y), attrAt(x - 1, y), attrAt(bar->first, bar->second),
                    attrAt(bar->first - 1, bar->second), attrAt(x + 3, y - 2)});
  };
  when(kTitle, [&] {
    probe();
    pc_->screen().key(KTAB);
  });
  // With the TAB sent after the first probe this makes seven, which lead from the hotkey past the
  // entry limit to the window background.
  for (int i = 0; i < 6; ++i) when(kTitle, KTAB);
  when(kTitle, KRight);  // window background blue -> green
  when("Grün", [&] {
    probe();
    pc_->screen().key(KF5);
  });
  when("FARBVORGABE", Char('d'));
  when("Magenta", [&] {  // the title background of the preset
    probe();
    pc_->screen().key(KF10);
  });
  SettingsDialog();
  ASSERT_TRUE(scriptDone()) << next_ << "\n" << last();
  ASSERT_EQ(seen.size(), 3u);
  // The high digit of an attribute is the background and the low digit the text: 17h is text 7 on
  // background 1. The highlight keeps the background of its surroundings and takes text 15, hence
  // 1Fh in the window and 3Fh on the bar.
  EXPECT_EQ(seen[0].text, 0x17);
  EXPECT_EQ(seen[0].highlight, 0x1F);
  EXPECT_EQ(seen[0].bar, 0x30);
  EXPECT_EQ(seen[0].barHighlight, 0x3F);
  EXPECT_EQ(seen[0].title, 0x30);
  // Only the window background went from 1 to 2, so window text and highlight change while the bar
  // stays at 30h.
  EXPECT_EQ(seen[1].text, 0x27);
  EXPECT_EQ(seen[1].highlight, 0x2F);
  EXPECT_EQ(seen[1].bar, 0x30);
  EXPECT_EQ(seen[2].text, 0x07);
  EXPECT_EQ(seen[2].highlight, 0x0F);
  EXPECT_EQ(seen[2].bar, 0x17);
  EXPECT_EQ(seen[2].barHighlight, 0x1F);
  EXPECT_EQ(seen[2].title, 0x57);

  // Offsets 3 to 6 hold title, window, selection and highlight. The length is given because the
  // expected bytes end in a zero.
  EXPECT_EQ(fileBytes().substr(2, 6), std::string("\x04\x57\x07\x17\x0F\x00", 6));
  EXPECT_EQ(Colors.WinHead, 0x57);
  EXPECT_EQ(Colors.Window, 0x07);
  EXPECT_EQ(Colors.AuswFarbe, 0x17);
  EXPECT_EQ(Colors.Hell, 0x0F);
}

TEST_F(Settings_, GraphicsTestFromExtrasReturnsToTheTextScreen) {
  Settings s;
  s.setDefaults();
  writeSettings(s);
  std::string beforeTest, afterTest;
  std::optional<uint8_t> mode;
  pc::Framebuffer picture;
  when(kTitle, KF2);
  when("EXTRAS", [&] {
    beforeTest = pc_->screen().screenText();
    // The capture is scheduled before F4 is pressed and fires 300 ms later on the machine's clock,
    // while the test picture is still standing.
    pc::machine().host.schedule(pc::machine().clock().now() + pc::Micros(300000), [&] {
      mode = pc::machine().videoMode();
      picture = pc::captureFramebuffer(pc::machine());
    });
    pc_->screen().key(KF4);
  });
  whenReady("EXTRAS", [&] {
    // The EXTRAS text is on the screen before the test as well as after it. Without this check Esc
    // could be pressed before F4 had taken effect.
    if (!mode) return false;  // the test has not run yet
    afterTest = pc_->screen().screenText();
    pc_->screen().key(KESC);
    return true;
  });
  when(kTitle, KESC);
  SettingsDialog();
  ASSERT_TRUE(scriptDone()) << next_ << "\n" << last();
  ASSERT_TRUE(mode.has_value());
  EXPECT_EQ(*mode, 0x12);
  ASSERT_EQ(picture.width, 640);
  EXPECT_NE(picture.at(0, 0), 0);
  EXPECT_EQ(pc::machine().videoMode(), 3);
  EXPECT_EQ(afterTest, beforeTest);
  EXPECT_NE(beforeTest.find("F10-Ok  F4-Test"), std::string::npos) << beforeTest;
  EXPECT_NE(beforeTest.find("ESC-Abbr."), std::string::npos) << beforeTest;
  EXPECT_NE(beforeTest.find("Grafik-Modus···: 18"), std::string::npos) << beforeTest;
  EXPECT_EQ(settings().graphicsMode(), 18);
}

TEST_F(Settings_, MainMenuEntryOpensTheDialog) {
  // SetUp has already opened a session and the screen, but RunFrontEnd opens its own. They are
  // closed here and opened again at the end, because TearDown closes them once more.
  api::CloseSession();
  DoneScreen();
  when("Kommunikation", Char('e'));
  when(kTitle, KESC);
  when("Kommunikation", KESC);
  // Without the start screen the main menu comes first, where the script's "e" selects the
  // settings.
  program().showStartScreen = false;
  program().commandLine = "SERVER=LUMAREX";
  EXPECT_EQ(RunFrontEnd(), 0);
  EXPECT_TRUE(scriptDone()) << next_ << "\n" << last();
  InitScreen();
  OpenUserSession();
}

}  // namespace
}  // namespace lx::core
