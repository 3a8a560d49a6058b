// The installer's start: language, country, source root, the start show and the shell
// check, on the headless screen against a real lxserver.
#include <gtest/gtest.h>

#include "install/install_state.h"
#include "shared/allgtyps.h"
#include "tests/install/install_fixture.h"

namespace lx::install::test {
namespace {

// These texts trigger script steps and are also searched for on the screens. Each has a check that
// it was not seen, which a changed wording would let pass unnoticed, so they must match the
// program's texts.
constexpr const char* kLanguageMenu = "SPRACHE/LANGUAGE";
constexpr const char* kServerList = "NetWare-Server";
constexpr const char* kAbortGerman = "wirklich abbrechen?";

// The first steps of a complete installation up to the source drive's first use: the
// server list, the overwrite question (the server's init made LUMAREX) and No to the
// backup question.
void ScriptToFirstDiskAccess(InstallFixture& fx) {
  // Where the language menu appears, its answer must be queued before this call.
  fx.when(kServerList, KRet);
  fx.whenType("bereits eine Kopie der Lumarex", "j");
  fx.whenType("Sicherheitskopie", "n");
}

// Ends a German run at the customer form's disk prompt for INDEX.SL.
void ScriptAbortAtDiskPrompt(InstallFixture& fx) {
  // Esc at the form leads to the disk prompt and Esc there to the abort question, whose German
  // text and answer j tie this to German runs.
  fx.when("Kundendaten", KESC);
  fx.when("Bitte legen Sie die Diskette", KESC);
  fx.whenType(kAbortGerman, "j");
}

TEST(InstallStart, WithoutLoginTheShellCheckEndsTheProgram) {
  MachineSetup setup;
  setup.loggedIn = false;
  InstallFixture fx(setup);
  // Return takes the preselected language, which the last check shows to be German with the
  // fixture's default country.
  fx.when(kLanguageMenu, KRet);
  fx.when("Shell geladen", KRet);
  EXPECT_EQ(fx.run(), 0);
  EXPECT_TRUE(fx.sawText("Auf diesem Rechner ist keine NetWare-")) << fx.lastTextScreen();
  EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
  EXPECT_FALSE(fx.sawText(kServerList));
  EXPECT_EQ(State().language, Language::German);
}

TEST(InstallStart, CountryCodePreselectsTheLanguage) {
  struct Case {
    uint16_t country;
    Word key;  // at the language menu
    Word stored;
    Language chosen;
  };
  // With Return, 41 and 49 lead to German, 1 and 44 to English, and 0 is stored as 1. Esc at the
  // menu chooses English even for 49, yet the country code stays 49.
  for (const Case& c :
       {Case{0, KRet, 1, Language::English}, Case{1, KRet, 1, Language::English},
        Case{41, KRet, 41, Language::German}, Case{49, KRet, 49, Language::German},
        Case{44, KRet, 44, Language::English}, Case{49, KESC, 49, Language::English}}) {
    SCOPED_TRACE(c.country);
    MachineSetup setup;
    setup.country = c.country;
    InstallFixture fx(setup);
    fx.when(kLanguageMenu, c.key);
    fx.when(kServerList, KESC);
    // The abort question comes in the chosen language and takes that language's yes key, so a
    // wrong choice leaves this step unanswered and scriptDone fails.
    fx.whenType(c.chosen == Language::German ? kAbortGerman : "really wish to abort",
                c.chosen == Language::German ? "j" : "y");
    EXPECT_EQ(fx.run(), 0);
    EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
    EXPECT_EQ(State().countryCode, c.stored);
    EXPECT_EQ(State().language, c.chosen);
  }
}

TEST(InstallStart, EnglishSwitchesTextsAndBoxLabels) {
  InstallFixture fx;
  // German is preselected here. The down key moves to English without leaving the menu, so the
  // menu is scripted a second time for Return.
  fx.when(kLanguageMenu, KDn);
  fx.when(kLanguageMenu, KRet);
  fx.when(kServerList, KESC);
  fx.when("really wish to abort", KESC);  // Esc returns to the list
  fx.when(kServerList, KESC);
  fx.whenType("really wish to abort", "y");
  EXPECT_EQ(fx.run(), 0);
  EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
  EXPECT_TRUE(fx.sawText("A T T E N T I O N")) << fx.lastTextScreen();
  EXPECT_TRUE(fx.sawText("Y-Yes")) << fx.lastTextScreen();
  EXPECT_TRUE(fx.sawText("ESC-Abort")) << fx.lastTextScreen();
  EXPECT_FALSE(fx.sawText("J-Ja"));
  EXPECT_EQ(State().language, Language::English);
}

TEST(InstallStart, CdCopyStartsInGermanAndReadsFromDisks) {
  InstallFixture fx;
  fx.writeFile(fx.driveC() / "INSTALL.CDR", "");
  // The same file holds c's on drive C and a's on drive A, so the last check can tell which copy
  // was installed: the one below DISKS, although A: is given as parameter and has the file too.
  fx.writeFile(fx.driveC() / "DISKS" / "CODE" / "LUMAREX.DAT", std::string(800, 'c'));
  fx.writeFile(fx.driveA() / "CODE" / "LUMAREX.DAT", std::string(800, 'a'));
  ScriptToFirstDiskAccess(fx);
  ScriptAbortAtDiskPrompt(fx);
  EXPECT_EQ(fx.run({"A:"}), 0);
  EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
  EXPECT_FALSE(fx.sawText(kLanguageMenu));
  EXPECT_EQ(State().language, Language::German);
  EXPECT_EQ(std::string_view(State().sourceRoot), "\\DISKS");
  EXPECT_EQ(fx.readFile(fx.sysPath("LUMAREX\\CODE\\LUMAREX.DAT")), std::string(800, 'c'));
}

TEST(InstallStart, WithoutDiskDriveTheDriveQuestionAsksAndEscEnds) {
  MachineSetup setup;
  // Started from C:, the program has no disk drive to take as its source. It asks at the first
  // access to the source, so the server, overwrite and backup steps are scripted before the drive
  // question.
  setup.programPath = "C:\\INSTALL\\INSTALL.EXE";
  InstallFixture fx(setup);
  fx.when(kLanguageMenu, KRet);
  ScriptToFirstDiskAccess(fx);
  fx.when("Diskettenlaufwerk an", KESC);
  EXPECT_EQ(fx.run(), 0);
  EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
  EXPECT_TRUE(fx.sawText("Wählen Sie Laufwerk A oder B.")) << fx.lastTextScreen();
  EXPECT_TRUE(fx.sawText("A-Laufwerk A:")) << fx.lastTextScreen();
  EXPECT_FALSE(fx.sawText("Kundendaten"));
  EXPECT_FALSE(fx.sawText(kAbortGerman));  // Esc there ends at once
}

TEST(InstallStart, DriveQuestionAnswerBTakesDriveB) {
  MachineSetup setup;
  setup.programPath = "C:\\INSTALL\\INSTALL.EXE";
  InstallFixture fx(setup);
  fx.writeFile(fx.driveB() / "CODE" / "LUMAREX.DAT", std::string(800, 'b'));
  fx.when(kLanguageMenu, KRet);
  ScriptToFirstDiskAccess(fx);
  fx.whenType("Diskettenlaufwerk an", "b");
  ScriptAbortAtDiskPrompt(fx);
  EXPECT_EQ(fx.run(), 0);
  EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
  EXPECT_EQ(std::string_view(State().sourceRoot), "B:");
  EXPECT_EQ(fx.readFile(fx.sysPath("LUMAREX\\CODE\\LUMAREX.DAT")), std::string(800, 'b'));
}

TEST(InstallStart, DistributionDirectoryStandsForDriveA) {
  MachineSetup setup;
  setup.programPath = "C:\\INSTALL.EXE";
  // Drives count from 0 for A:, so 6 is G:. The program path is on C: as in the tests that get the
  // drive question; the current directory is what differs, and with it A: becomes the source
  // unasked.
  setup.currentDrive = 6;  // G:
  setup.currentDirectory = "LUMAREX\\DOS\\INSTALL";
  InstallFixture fx(setup);
  fx.writeFile(fx.driveA() / "CODE" / "LUMAREX.DAT", std::string(800, 'a'));
  fx.when(kLanguageMenu, KRet);
  ScriptToFirstDiskAccess(fx);
  ScriptAbortAtDiskPrompt(fx);
  EXPECT_EQ(fx.run(), 0);
  EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
  EXPECT_FALSE(fx.sawText("Diskettenlaufwerk an"));
  EXPECT_EQ(std::string_view(State().sourceRoot), "A:");
  EXPECT_EQ(fx.readFile(fx.sysPath("LUMAREX\\CODE\\LUMAREX.DAT")), std::string(800, 'a'));
}

TEST(InstallStart, ParameterBUsesDriveBWithoutAsking) {
  InstallFixture fx;  // the program lies on A:
  // Both drives hold the file with different contents, so the copied bytes show that the parameter
  // beats the drive the program lies on. It is given in lower case and stored as B:.
  fx.writeFile(fx.driveA() / "CODE" / "LUMAREX.DAT", std::string(800, 'a'));
  fx.writeFile(fx.driveB() / "CODE" / "LUMAREX.DAT", std::string(800, 'b'));
  fx.when(kLanguageMenu, KRet);
  ScriptToFirstDiskAccess(fx);
  ScriptAbortAtDiskPrompt(fx);
  EXPECT_EQ(fx.run({"b:"}), 0);
  EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
  EXPECT_FALSE(fx.sawText("Diskettenlaufwerk an"));
  EXPECT_EQ(std::string_view(State().sourceRoot), "B:");
  EXPECT_EQ(fx.readFile(fx.sysPath("LUMAREX\\CODE\\LUMAREX.DAT")), std::string(800, 'b'));
}

TEST(InstallStart, StartShowIsPlayedFromTheProgramDrive) {
  MachineSetup setup;
  setup.show = true;
  InstallFixture fx(setup);
  fx.when(kLanguageMenu, KRet);
  fx.when(kServerList, KESC);
  fx.whenType(kAbortGerman, "j");
  EXPECT_EQ(fx.run(), 0);
  EXPECT_TRUE(fx.scriptDone()) << fx.lastTextScreen();
  EXPECT_TRUE(fx.sawText("Lumarex 3.01a  ·  Installation")) << fx.lastTextScreen();
  // The last frame stays on the screen under the language menu (show flag 1).
  bool menuOverShow = false;
  // Both texts must stand on one and the same screen; a sawText for each would also pass if the
  // show were cleared before the menu. All screens are searched because the run goes on to the
  // server list and the abort question.
  for (const auto& screen : fx.screens())
    if (screen.find(kLanguageMenu) != std::string::npos &&
        screen.find("Lumarex 3.01a") != std::string::npos)
      menuOverShow = true;
  EXPECT_TRUE(menuOverShow) << fx.lastTextScreen();
}

}  // namespace
}  // namespace lx::install::test
