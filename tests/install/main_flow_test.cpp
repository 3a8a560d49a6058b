// The installer's main loop and modes against a real lxserver: the complete installation
// on a network without the service, the menu and update on a server that carries it, the
// trustee test, the backup, the customer form, the log and the exit handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "install/install_state.h"
#include "shared/allgtyps.h"
#include "tests/install/install_fixture.h"
#include "toolkit/event_queue.h"

namespace lx::install::test {
namespace {

// These are fragments of the screens that the scripts wait for and the checks search for. Each
// must be distinctive, as a step reacts to the text wherever it stands on the screen.
constexpr const char* kLanguageMenu = "SPRACHE/LANGUAGE";
constexpr const char* kServerList = "NetWare-Server";
constexpr const char* kMainMenu = "INSTALLATIONSMENUE";
constexpr const char* kOverwrite = "bereits eine Kopie der Lumarex";
constexpr const char* kBackup = "Sicherheitskopie";
constexpr const char* kForm = "Kundendaten";
constexpr const char* kDiskPrompt = "Bitte legen Sie die Diskette";
constexpr const char* kAbort = "wirklich abbrechen?";
constexpr const char* kHeader = "Lumarex\r\nDisk 1\r\n1 1\r\n1\r\n";
// The customer fields end at offset 736, so 64 bytes remain behind them. They show whether the
// form writes too far.
constexpr size_t kDataSize = 800;

// The script helpers each cover one stretch of the dialogue and are called in the order in which
// the screens appear. Tests add their own steps in between, and the log helpers check the result
// afterwards.
class InstallFlow : public ::testing::Test {
 protected:
  // Disk A: with LUMAREX.DAT, an INDEX.SL that brings LUMAREX.NLM, an empty INDEX.FL
  // and, with `lines`, a driver disk of one modem driver.
  void Disks(bool lines) {
    // Filled with one letter, so any byte the installer changes stands out.
    fx_.writeFile(fx_.driveA() / "CODE" / "LUMAREX.DAT", std::string(kDataSize, 'd'));
    fx_.writeFile(fx_.driveA() / "CODE" / "LUMAREX.NLM", "service module");
    fx_.writeFile(fx_.driveA() / "INDEX.SL",
                  std::string(kHeader) + "\\CODE\\LUMAREX.NLM LUMAREX\\CODE\\LUMAREX.NLM !\r\n");
    fx_.writeFile(fx_.driveA() / "INDEX.FL", kHeader);
    // Without INDEX.TL and a driver directory the disk offers no line driver; tests that do not
    // reach the line configuration need no more.
    if (!lines) return;
    fx_.writeFile(fx_.driveA() / "INDEX.TL", "Modem Klasse 2@MODEM\r\n");
    fs::path d = fx_.driveA() / "MODEM";
    fx_.writeFile(d / "INDEX.DSK", "Treiber\r\nDisk 1\r\nTLD.NLM !\r\nTLD.CFG !\r\nTLD.INI !\r\n");
    fx_.writeFile(d / "TLD.CFG", std::string(512, '\0'));
    fx_.writeFile(d / "TLD.INI", "[TLD]\r\n");
    fx_.writeFile(d / "FORMAT.INF", "1\r\n");
    fx_.writeFile(d / "TLD.NLM", "driver");
  }
  // Decides how the program starts: with the module on a server the main menu appears, without it
  // the complete installation begins at once.
  void ServiceOnServer() { fx_.writeFile(fx_.sysPath("LUMAREX\\CODE\\LUMAREX.NLM"), "NLM"); }

  // Language, server list, Yes to overwrite, `backup` to the backup question.
  void ScriptToForm(const std::string& backup = "n") {
    fx_.when(kLanguageMenu, KRet);
    fx_.when(kServerList, KRet);
    fx_.whenType(kOverwrite, "j");
    fx_.whenType(kBackup, backup);
  }
  // Takes the only driver, accepts its settings unchanged and goes on from the line menu.
  void ScriptLines() {
    fx_.when("Transport Layer Driver", KRet);
    fx_.when("Modem Klasse 2 an LINE01", KF10);
    fx_.when("Lumarex TLD Installation", KRet);
  }
  // Ends the run at the disk prompt for INDEX.SL (which the test leaves off the disk).
  void ScriptAbortAtDiskPrompt() {
    fx_.when(kDiskPrompt, KESC);
    fx_.whenType(kAbort, "j");
  }

  // The index of `line` in the log after `from`; -1 when it is not there.
  int LogIndex(const std::string& line, int from = 0) const {
    auto lines = fx_.logLines();
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
      if (lines[i] == line) return i;
    return -1;
  }
  // True when the lines appear in the log in this order.
  bool LoggedInOrder(const std::vector<std::string>& expected) const {
    int at = -1;
    for (const auto& line : expected) {
      at = LogIndex(line, at + 1);
      if (at < 0) {
        // Names the missing line, since the plain false would not show which of them was absent or
        // out of order.
        ADD_FAILURE() << "missing in order: " << line;
        return false;
      }
    }
    return true;
  }

  InstallFixture fx_;
};

TEST_F(InstallFlow, NetworkWithoutServiceRunsOneCompleteInstallationWithoutMenu) {
  Disks(true);
  // The one directory that does not exist beforehand. The others produce the "already exists"
  // lines in the log, while this one must be created silently.
  fs::remove(fx_.sysPath("LUMAREX\\SAMPLE"));
  ScriptToForm();
  fx_.when(kForm, KESC);
  ScriptLines();
  fx_.when("Geschafft!", KRet);
  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastTextScreen();

  EXPECT_FALSE(fx_.sawText(kMainMenu));
  EXPECT_EQ(fx_.countScreens(kServerList) > 0, true);
  EXPECT_TRUE(fx_.sawText("Installation Abgeschlossen")) << fx_.lastTextScreen();
  // The list shows the name padded to 30 columns and the version with the user count.
  bool listed = false;
  // The name has 3 characters and is followed by 27 spaces, which makes the 30 columns. One
  // matching screen is enough, so the results are combined with |=.
  for (const auto& s : fx_.screens())
    listed |= std::regex_search(s, std::regex("FS1 {27}v3\\.12 \\(250 User\\)"));
  EXPECT_TRUE(listed) << fx_.lastTextScreen();
  // After the completion box the program ends: the last screen is cleared.
  EXPECT_EQ(fx_.lastScreen().find_first_not_of(" \n"), std::string::npos);

  EXPECT_TRUE(LoggedInOrder({
      "\xFE Server' Version isv3.12",
      "\xFE Trustee-test on server successful completed",
      "\xFE Global overwrite permission given by user",
      "WARNING: Backup not proceeded.",
      "WARNING: Path already exists (FS1\\SYS:\\LUMAREX)",
      "WARNING: Path already exists (FS1\\SYS:\\LUMAREX\\CONVERT\\PS)",
      "SERVER=FS1",
      "\xFE Complete installation requested",
      "\xFE TLD Target is: FS1\\SYS:LUMAREX\\TLD\\LINE01",
      "\xFE INSTALL terminated",
  }));
  // Lines before the server choice have no log to go to.
  EXPECT_EQ(LogIndex("***** INSTALL STARTED ***"), -1);
  EXPECT_EQ(LogIndex("WARNING: Path already exists (FS1\\SYS:\\LUMAREX\\SAMPLE)"), -1);
  std::string raw = fx_.readFile(fx_.sysPath("LUMAREX\\SETUP.INF"));
  // A fatal check, because with fewer than two bytes the subtraction in the next line would wrap
  // around.
  ASSERT_GE(raw.size(), 2u);
  EXPECT_EQ(raw.substr(raw.size() - 2), "\r\n");
  // Visits each line feed in turn and requires a carriage return directly before it.
  for (size_t i = raw.find('\n'); i != std::string::npos; i = raw.find('\n', i + 1))
    EXPECT_EQ(raw[i - 1], '\r') << "bare LF at " << i;

  EXPECT_TRUE(fs::is_directory(fx_.sysPath("LUMAREX\\SAMPLE")));
  EXPECT_FALSE(fs::exists(fx_.sysPath("SYSTEM\\LUMAREX.ZLK")));
  EXPECT_EQ(fx_.readFile(fx_.sysPath("LUMAREX\\CODE\\LUMAREX.NLM")), "service module");
  // The permission was given during the run, as the log shows, but it must not remain in force for
  // a later mode.
  EXPECT_FALSE(State().globalOverwrite);
}

// Covers the two ways back to the menu: refusing to abort, and finishing an update.
TEST_F(InstallFlow, ServerWithServiceGetsTheMenuBackWithEndPreselected) {
  Disks(false);
  ServiceOnServer();
  fs::remove(fx_.sysPath("LUMAREX\\SAMPLE"));
  fx_.when(kLanguageMenu, KRet);
  fx_.when(kMainMenu, KESC);
  fx_.whenType(kAbort, "n");  // back to the menu
  fx_.whenType(kMainMenu, "a");
  fx_.when("Server mit Lumarex", KRet);
  // An update asks before it creates a missing directory, whereas the complete installation
  // creates it unasked.
  fx_.whenType("existiert nicht, wird aber unbedingt", "j");
  fx_.whenType("Transport Layer Driver", "n");
  fx_.when(kMainMenu, KRet);  // item 6 is current: Enter ends
  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastTextScreen();

  EXPECT_FALSE(fx_.sawText(kServerList));
  // The completion box belongs to the complete installation; an update returns to the menu without
  // it.
  EXPECT_FALSE(fx_.sawText("Abgeschlossen"));
  EXPECT_TRUE(fs::is_directory(fx_.sysPath("LUMAREX\\SAMPLE")));
  EXPECT_TRUE(fx_.sawText("FS1\\SYS:\\LUMAREX\\SAMPLE")) << fx_.lastTextScreen();
  EXPECT_TRUE(LoggedInOrder({
      "\xFE Server' Version isv3.12",
      "\xFE Trustee-test on server successful completed",
      "WARNING: Path already exists (FS1\\SYS:\\LUMAREX)",
      "SERVER=FS1",
      "\xFE Update installation requested",
      "\xFE INSTALL terminated",
  }));
  // An update does not ask for the general permission to overwrite, so the log must not contain
  // it.
  EXPECT_EQ(LogIndex("\xFE Global overwrite permission given by user"), -1);
  EXPECT_FALSE(State().updateMode);
  EXPECT_EQ(State().lastMenuItem, 6);
}

// Uses TEST and builds its own fixture, because the second server has to be requested at
// construction. Only FS2 gets the module, so the two lists must differ.
TEST(InstallServers, ModesOtherThanCompleteListOnlyTheServersWithTheService) {
  MachineSetup setup;
  setup.secondServer = true;
  InstallFixture fx(setup);
  fx.writeFile(fx.sysPath("LUMAREX\\CODE\\LUMAREX.NLM", kSecondServerName), "NLM");
  fx.writeFile(fx.driveA() / "INDEX.SL", kHeader);
  fx.writeFile(fx.driveA() / "INDEX.FL", kHeader);
  fx.when(kLanguageMenu, KRet);
  fx.whenType(kMainMenu, "a");
  fx.when("Server mit Lumarex", KRet);
  fx.whenType("Transport Layer Driver", "n");
  fx.whenType(kMainMenu, "i");
  fx.when(kServerList, KRet);  // FS2 is current: it carries the service
  fx.when(kOverwrite, KESC);
  fx.whenType(kAbort, "j");
  EXPECT_EQ(fx.run({"A:"}), 0);
  EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
  // Goes through all recorded screens, not just the last. The trailing space in "FS1 " matches the
  // padded name in a list but not a path such as FS1\SYS:.
  for (const auto& screen : fx.screens()) {
    if (screen.find("Server mit Lumarex") != std::string::npos) {
      EXPECT_EQ(screen.find("FS1 "), std::string::npos) << screen;
      EXPECT_NE(screen.find("FS2 "), std::string::npos) << screen;
    }
    if (screen.find(kServerList) != std::string::npos) {
      EXPECT_NE(screen.find("FS1 "), std::string::npos) << screen;
      EXPECT_NE(screen.find("FS2 "), std::string::npos) << screen;
    }
  }
  // The later complete installation was aborted on FS2 too, so its root is still the current one.
  EXPECT_EQ(std::string_view(State().serverRoot), "FS2\\SYS:");
  // The update ran on FS2 and logged there; FS1 got no log.
  std::string log = fx.readFile(fx.sysPath("LUMAREX\\SETUP.INF", kSecondServerName));
  EXPECT_NE(log.find("SERVER=FS2\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\xFE Update installation requested\r\n"), std::string::npos) << log;
  EXPECT_TRUE(fx.logLines().empty());
}

TEST_F(InstallFlow, MenuItemEndEndsAtOnce) {
  ServiceOnServer();
  fx_.when(kLanguageMenu, KRet);
  // The item's letter selects it directly, and the program ends without asking for a server.
  fx_.whenType(kMainMenu, "b");
  EXPECT_EQ(fx_.run(), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastTextScreen();
  EXPECT_FALSE(fx_.sawText("Server mit Lumarex"));
  EXPECT_TRUE(fx_.logLines().empty());  // no server chosen, no log
}

TEST_F(InstallFlow, FailedTrusteeTestEndsWithTheRightsMessage) {
  // A plain file takes the place of the directory, so nothing can be created below it and the
  // write test has to fail.
  fs::remove_all(fx_.sysPath("SYSTEM"));
  fx_.writeFile(fx_.sysPath("SYSTEM"), "a file where the directory belongs");
  fx_.when(kLanguageMenu, KRet);
  fx_.when(kServerList, KRet);
  fx_.when("INSTALLATION UNMÖGLICH", KRet);
  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastTextScreen();
  EXPECT_TRUE(fx_.sawText("im Verzeichnis FS1\\SYS:SYSTEM nicht")) << fx_.lastTextScreen();
  EXPECT_FALSE(fx_.sawText(kOverwrite));
  EXPECT_TRUE(
      LoggedInOrder({"\xFE Server' Version isv3.12", "HALT: Please check trustees on server"}));
  EXPECT_EQ(LogIndex("\xFE Trustee-test on server successful completed"), -1);
}

TEST_F(InstallFlow, NoToTheOverwriteQuestionEndsTheProgram) {
  fx_.when(kLanguageMenu, KRet);
  fx_.when(kServerList, KRet);
  fx_.when(kOverwrite, KESC);  // Esc: abort question, No, the question again
  fx_.whenType(kAbort, "n");
  fx_.whenType(kOverwrite, "n");
  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastTextScreen();
  // Two or more screens show that Esc did not count as an answer and the question was put again.
  EXPECT_GE(fx_.countScreens(kOverwrite), 2);
  EXPECT_FALSE(fx_.sawText(kBackup));
  EXPECT_EQ(LogIndex("\xFE Global overwrite permission given by user"), -1);
}

TEST(InstallTree, PathThatCannotBeCreatedAsksTheErrorQuestion) {
  // Both answers need a server and a script of their own, so the fixture is created inside the
  // loop.
  for (bool goOn : {true, false}) {
    SCOPED_TRACE(goOn);
    InstallFixture fx;
    fs::remove(fx.sysPath("LUMAREX\\SAMPLE"));
    // The directory cannot be created while a file of the same name exists.
    fx.writeFile(fx.sysPath("LUMAREX\\SAMPLE"), "a file where the directory belongs");
    fx.writeFile(fx.driveA() / "CODE" / "LUMAREX.DAT", std::string(kDataSize, 'd'));
    fx.when(kLanguageMenu, KRet);
    fx.when(kServerList, KRet);
    fx.whenType(kOverwrite, "j");
    fx.whenType(kBackup, "n");
    fx.when("Pfad kann nicht angelegt werden!", KESC);  // Esc: abort question, No, again
    fx.whenType(kAbort, "n");
    fx.whenType("Pfad kann nicht angelegt werden!", goOn ? "j" : "n");
    // After Yes the run continues with the form. The disk has no INDEX.SL, so it then halts at the
    // disk prompt, where it is aborted.
    if (goOn) {
      fx.when(kForm, KESC);
      fx.when(kDiskPrompt, KESC);
      fx.whenType(kAbort, "j");
    }
    EXPECT_EQ(fx.run({"A:"}), 0);
    EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
    EXPECT_TRUE(fx.sawText("FS1\\SYS:\\LUMAREX\\SAMPLE")) << fx.lastTextScreen();
    auto lines = fx.logLines();
    auto has = [&lines](const std::string& l) {
      return std::find(lines.begin(), lines.end(), l) != lines.end();
    };
    // The failure is logged whatever the answer, while SERVER=FS1 and the form appear only when
    // the installation goes on.
    EXPECT_TRUE(has("WARNING: Path creation failed (FS1\\SYS:\\LUMAREX\\SAMPLE)"));
    EXPECT_EQ(has("SERVER=FS1"), goOn);
    EXPECT_EQ(fx.sawText(kForm), goOn);
  }
}

TEST_F(InstallFlow, BackupCopiesTheSystemModulesThatExist) {
  Disks(false);
  // Without this index the installer asks for the disk after the form, which gives the test a
  // place to end the run.
  fs::remove(fx_.driveA() / "INDEX.SL");
  fx_.writeFile(fx_.sysPath("SYSTEM\\CLIB.NLM"), "clib");
  fx_.writeFile(fx_.sysPath("SYSTEM\\AIOCOM.NCF"), "ncf");
  ScriptToForm("j");
  fx_.when("Sicherheitskopien", KESC);  // a notice's Esc: abort question, No, the notice again
  fx_.whenType(kAbort, "n");
  fx_.when("Sicherheitskopien", KRet);
  fx_.when(kForm, KESC);
  ScriptAbortAtDiskPrompt();
  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastTextScreen();
  EXPECT_TRUE(fx_.sawText("FS1\\SYS:SYSTEM\\BACKUP")) << fx_.lastTextScreen();
  EXPECT_EQ(fx_.readFile(fx_.sysPath("SYSTEM\\BACKUP\\CLIB.NLM")), "clib");
  EXPECT_EQ(fx_.readFile(fx_.sysPath("SYSTEM\\BACKUP\\AIOCOM.NCF")), "ncf");
  // This module is not on the server. A missing source is skipped: it neither creates a file nor
  // keeps the backup from being reported as done.
  EXPECT_FALSE(fs::exists(fx_.sysPath("SYSTEM\\BACKUP\\AIO.NLM")));
  EXPECT_TRUE(
      LoggedInOrder({"\xFE Backup of system files to SYS:SYSTEM\\BACKUP created", "SERVER=FS1"}));
  EXPECT_EQ(LogIndex("WARNING: Backup not proceeded."), -1);
}

TEST_F(InstallFlow, CustomerFormWritesItsFieldsOnlyAfterAChange) {
  struct Case {
    bool change;
  };
  for (const Case& c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.change);
    // A new fixture for each case, separate from the class's own, so that the second pass starts
    // with a fresh server and script.
    InstallFixture fx;
    fx.writeFile(fx.driveA() / "CODE" / "LUMAREX.DAT", std::string(kDataSize, 'd'));
    fx.when(kLanguageMenu, KRet);
    fx.when(kServerList, KRet);
    fx.whenType(kOverwrite, "j");
    fx.whenType(kBackup, "n");
    if (c.change) {
      fx.whenType(kForm, "Muster GmbH");
      // Waits until the typed name is visible, so F10 is not sent before the input has arrived.
      fx.when("Muster GmbH", KF10);
    } else {
      fx.when(kForm, KESC);
    }
    fx.when(kDiskPrompt, KESC);
    fx.whenType(kAbort, "j");
    EXPECT_EQ(fx.run({"A:"}), 0);
    EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
    std::string data = fx.readFile(fx.sysPath("LUMAREX\\CODE\\LUMAREX.DAT"));
    ASSERT_EQ(data.size(), kDataSize);
    if (!c.change) {
      EXPECT_EQ(data, std::string(kDataSize, 'd'));
      continue;
    }
    std::string company = "Muster GmbH";
    EXPECT_EQ(data.substr(0, 379), std::string(379, 'd'));
    // A field takes 51 bytes: the 11 letters of the name, followed by 40 zero bytes.
    EXPECT_EQ(data.substr(379, 51), company + std::string(51 - company.size(), '\0'));
    // One changed field causes all seven to be written: the other six, 6 times 51 bytes, turn from
    // the filler to zeros.
    EXPECT_EQ(data.substr(430, 306), std::string(306, '\0'));  // six empty fields
    EXPECT_EQ(data.substr(736), std::string(kDataSize - 736, 'd'));
  }
}

TEST_F(InstallFlow, RunTimeErrorIsLoggedShownAndEndsWithZero) {
  bool thrown = false;
  // The error is thrown from inside the wait for a key, while the overwrite question is on the
  // screen. The flag limits it to one throw; otherwise the hook could strike again while the error
  // message waits for its answer.
  IdleHook = [this, &thrown] {
    if (!thrown && fx_.screen().screenText().find(kOverwrite) != std::string::npos) {
      thrown = true;
      throw RunTimeError{204};
    }
  };
  fx_.when(kLanguageMenu, KRet);
  fx_.when(kServerList, KRet);
  fx_.when("Kritischer Fehler", KRet);
  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(thrown);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastTextScreen();
  EXPECT_TRUE(fx_.sawText("der Lumarex. (Code: 204)")) << fx_.lastTextScreen();
  // The entry must be the very last one, so nothing is logged after the error, not even the usual
  // line about termination.
  EXPECT_EQ(LogIndex("HALT: Critical error occured."), static_cast<int>(fx_.logLines().size()) - 1);
  EXPECT_EQ(fx_.lastScreen().find_first_not_of(" \n"), std::string::npos);
}

}  // namespace
}  // namespace lx::install::test
