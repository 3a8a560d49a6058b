// The line configuration on the headless screen, reached through the main menu's item
// "add a line" against a server that carries the service: the line list, the driver
// list of the driver disk in A:, the files written into the line directory and SYSTEM,
// the image format byte of LUMAREX.DAT and the settings form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "install/tld_config.h"
#include "platform/pc/machine.h"
#include "shared/allgtyps.h"
#include "tests/install/install_fixture.h"

namespace lx::install::test {
namespace {

// The settings file is written at exactly this size, so the format byte at offset 70 lies well
// inside it.
constexpr size_t kDataSize = 736;
constexpr size_t kFormatOffset = 70;

// The length is passed explicitly because the record holds binary data; built from a bare pointer,
// the string would stop at the first zero byte.
std::string Bytes(const TldConfig& c) {
  return std::string(reinterpret_cast<const char*>(c.data()), TldConfig::kSize);
}

// The TLD.CFG a driver disk supplies: a pattern in every byte, the driver name field
// blank.
TldConfig DiskConfig() {
  TldConfig c;
  // The values run from 0x40 to 0x56 and start over every 23 bytes: byte 22 is 0x56, byte 23 is
  // 0x40 again. No byte is zero, so a record that was cleared, or shifted by a few bytes, no
  // longer equals the disk's.
  for (size_t i = 0; i < TldConfig::kSize; ++i) c.bytes[i] = static_cast<uint8_t>(0x40 + i % 23);
  return c;
}

// Each test first lays out the server and the disk in A:, then queues the expected screens with
// their answers, and only then calls run(). The checks afterwards read the files, the log and the
// recorded screens. GoogleTest builds a new object for each test, so neither files nor queued
// steps carry over.
class LineConfigTest : public ::testing::Test {
 protected:
  // The module file makes the server count as one that carries the service, which the main menu's
  // item depends on. The line directory starts out empty, so a test without ExistingLine() sets up
  // the very first line.
  void SetUp() override {
    fx_.writeFile(fx_.sysPath("LUMAREX\\CODE\\LUMAREX.NLM"), "NLM");
    SetDataFormat(0);
    fs::create_directories(fx_.sysPath("LUMAREX\\TLD"));
  }

  // Replaces the whole file and not just the one byte, so a test may call it again after SetUp()
  // to start from another format.
  void SetDataFormat(uint8_t format) {
    std::string data(kDataSize, '\0');
    data[kFormatOffset] = static_cast<char>(format);
    fx_.writeFile(fx_.sysPath("LUMAREX\\CODE\\LUMAREX.DAT"), data);
  }
  // at() throws when the file is shorter than 71 bytes, so a truncated file fails the test instead
  // of yielding a stray value.
  uint8_t DataFormat() {
    return static_cast<uint8_t>(fx_.readFile(fx_.sysPath("LUMAREX\\CODE\\LUMAREX.DAT")).at(kFormatOffset));
  }

  // A driver directory on the disk in A: with its INDEX.DSK, FORMAT.INF ("" for none),
  // TLD.CFG, TLD.INI and the module.
  void DriverDirectory(const std::string& dir, const std::string& format) {
    fs::path d = fx_.driveA() / dir;
    fx_.writeFile(d / "INDEX.DSK", "Treiber\r\nDisk 1\r\nTLD.NLM !\r\nTLD.CFG !\r\nTLD.INI !\r\n");
    // Tests pass "0" or "1", and this value is what DataFormat() is expected to return after a
    // successful run. The file is not listed in INDEX.DSK.
    if (!format.empty()) fx_.writeFile(d / "FORMAT.INF", format + "\r\n");
    fx_.writeFile(d / "TLD.CFG", Bytes(DiskConfig()));
    fx_.writeFile(d / "TLD.INI", "[TLD]\r\nDEBUG=0\r\n");
    // The directory name is part of the content, so a test can tell from the copied module which
    // driver was installed.
    fx_.writeFile(d / "TLD.NLM", "module of " + dir);
  }
  // Each line pairs the name shown in the driver list with a directory, separated by @. A # after
  // the directory goes with the drivers that lead to the AIO questions.
  void IndexTl(const std::string& text) { fx_.writeFile(fx_.driveA() / "INDEX.TL", text); }

  // An existing line directory; a TLD.CFG naming `driver` unless it is empty.
  void ExistingLine(int line, const std::string& driver) {
    // Pads to two digits: 3 gives LINE03, 10 gives LINE10.
    std::string dir = "LUMAREX\\TLD\\LINE" + std::string(line < 10 ? "0" : "") + std::to_string(line);
    fs::create_directories(fx_.sysPath(dir));
    // With the directory alone, the line is still listed, but as "unbekannt".
    if (driver.empty()) return;
    TldConfig c;
    c.SetDriverName(driver);
    fx_.writeFile(fx_.sysPath(dir + "\\TLD.CFG"), Bytes(c));
  }

  // Language, main menu item "add a line", the server.
  void StartLineMode(bool english = false) {
    // The cursor starts on German, so one Down is needed before Enter selects English.
    if (english) fx_.when("SPRACHE/LANGUAGE", KDn);
    fx_.when("SPRACHE/LANGUAGE", KRet);
    // The letter for the same menu item depends on the language. In the German menu "a" starts the
    // update instead, as DriverQuestionTest does.
    fx_.whenType(english ? "WELCOME TO INSTALLATION" : "INSTALLATIONSMENUE", english ? "a" : "h");
    fx_.when(english ? "Server running Lumarex" : "Server mit Lumarex", KRet);
  }
  // The line menu's "go on", then the main menu's "end".
  void FinishLineMode(bool english = false) {
    // Enter is enough on both screens because the wanted item is already current. After a mode has
    // run, the main menu comes back with its end item selected.
    fx_.when("Lumarex TLD Installation", KRet);
    fx_.when(english ? "WELCOME TO INSTALLATION" : "INSTALLATIONSMENUE", KRet);
  }

  // Compares complete lines, so the expected text must include the leading \xFE where the log has
  // one; a partial match does not count.
  bool Logged(const std::string& line) {
    for (const auto& l : fx_.logLines())
      if (l == line) return true;
    return false;
  }

  TldConfig LineConfig(int line) {
    std::string bytes = fx_.readFile(fx_.sysPath("LUMAREX\\TLD\\LINE0" + std::to_string(line) + "\\TLD.CFG"));
    TldConfig c;
    c.copyFrom(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_EQ(bytes.size(), TldConfig::kSize);
    return c;
  }

  InstallFixture fx_;
};

// Two drivers are offered and Enter takes the first, so the files must come from MODEM. No
// directory exists for the second one.
TEST_F(LineConfigTest, FirstLineWithoutListAndAFormLeftUnchanged) {
  IndexTl("Modem Klasse 2@MODEM\r\nISDN Karte@ISDN\r\n");
  DriverDirectory("MODEM", "1");
  StartLineMode();
  fx_.when("Transport Layer Driver", KRet);
  fx_.when("Modem Klasse 2 an LINE01", KF10);
  FinishLineMode();

  EXPECT_EQ(fx_.run({"A:"}), 0);
  // Steps still waiting mean that an expected screen did not appear; the last screen is printed to
  // show where the run got stuck.
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  // With no line on the server there is nothing to choose from, so the run goes straight to the
  // driver list.
  EXPECT_FALSE(fx_.sawText("*** NEUE LEITUNG ***"));
  // Compares the whole file. The directory carries the padded number, LINE01, while the argument
  // after TLD is the plain 1.
  EXPECT_EQ(fx_.readFile(fx_.sysPath("SYSTEM\\TLD01.NCF")),
            "REM  NetWare Command File zum Starten eines\r\n"
            "REM  Transport Layer Drivers der Lumarex\r\n"
            "LOAD SYS:LUMAREX\\TLD\\LINE01\\TLD 1\r\n");
  EXPECT_EQ(fx_.readFile(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.NLM")), "module of MODEM");
  // The form was left without a change: TLD.CFG is the disk's, byte for byte.
  EXPECT_EQ(fx_.readFile(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.CFG")), Bytes(DiskConfig()));
  // A CAS driver as the only line: the byte is written without a warning.
  EXPECT_EQ(DataFormat(), 1);
  EXPECT_FALSE(fx_.sawText("ACHTUNG!"));
  EXPECT_TRUE(Logged("\xFE TLD Target is: FS1\\SYS:LUMAREX\\TLD\\LINE01"));
  EXPECT_TRUE(Logged("\xFE Line driver is Modem Klasse 2"));
  EXPECT_FALSE(Logged("WARNING: Outdated T.4 format detected"));
}

// Covers the change of the format byte from 0 to 1 while other lines exist. The same driver causes
// no warning when it is the only line, as in the test above.
TEST_F(LineConfigTest, TwoLinesListedTheNewOneIsLineThreeAndACasDriverBesideThemWarns) {
  ExistingLine(1, "Fax Modem");
  ExistingLine(2, "");
  IndexTl("Modem Klasse 2@MODEM\r\n");
  DriverDirectory("MODEM", "1");
  StartLineMode();
  // The entry for a new line stands last, behind LINE01 and LINE02. End moves there and Enter
  // takes it; Enter alone would reconfigure LINE01.
  fx_.when("*** NEUE LEITUNG ***", KEnd);
  fx_.when("*** NEUE LEITUNG ***", KRet);
  fx_.when("Transport Layer Driver", KRet);
  fx_.when("nicht-CAS-Endger", KRet);
  // Typing into the form is what counts as a change. Without it F10 leaves the disk's TLD.CFG as
  // it is, and the field checks below would fail.
  fx_.whenType("Modem Klasse 2 an LINE03", "Zentrale");
  fx_.when("Zentrale", KF10);
  FinishLineMode();

  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  EXPECT_TRUE(fx_.sawText("LINE01 (Fax Modem)"));
  EXPECT_TRUE(fx_.sawText("LINE02 (unbekannt)"));
  EXPECT_TRUE(fx_.sawText("ACHTUNG!"));
  // The warning only informs: once it is answered, the new format is written all the same.
  EXPECT_EQ(DataFormat(), 1);
  EXPECT_TRUE(Logged("WARNING: Outdated T.4 format detected"));
  EXPECT_TRUE(Logged("\xFE TLD Target is: FS1\\SYS:LUMAREX\\TLD\\LINE03"));
  std::string ncf = fx_.readFile(fx_.sysPath("SYSTEM\\TLD03.NCF"));
  // The line break in front makes sure that LOAD begins a line of its own and is not part of a REM
  // line.
  EXPECT_NE(ncf.find("\r\nLOAD SYS:LUMAREX\\TLD\\LINE03\\TLD 3\r\n"), std::string::npos) << ncf;

  // The changed form stored its fields with the German defaults into the disk's record.
  TldConfig c = LineConfig(3);
  EXPECT_EQ(c.Description(), "Zentrale");
  EXPECT_EQ(c.DriverName(), "Modem Klasse 2");
  EXPECT_EQ(c.MachineId(), "+49");
  // The German run dials by pulse; the English test below expects tone from the same field.
  EXPECT_EQ(c.DialMode(), kPulseDialling);
  EXPECT_EQ(c.OperationMode(), kSendAndReceive);
  EXPECT_EQ(c.LinePrefix(), "");
  EXPECT_EQ(c.ValidMark(), 1);
  const TldConfig disk = DiskConfig();
  EXPECT_EQ(c.bytes[1], disk.bytes[1]);
  // The form may alter byte 0 and bytes 2 to 108 only. Everything from 109 to the end must still
  // hold the disk's pattern. ASSERT stops at the first difference and prints its index, instead of
  // reporting hundreds of them.
  for (size_t i = 109; i < TldConfig::kSize; ++i) ASSERT_EQ(c.bytes[i], disk.bytes[i]) << i;
}

// The first line number with two digits, where padding by a fixed zero would give LINE010 or
// TLD010.NCF.
TEST_F(LineConfigTest, LineTenGetsItsCommandFile) {
  for (int line = 1; line <= 9; ++line) ExistingLine(line, "Fax Modem");
  IndexTl("Modem Klasse 2@MODEM\r\n");
  DriverDirectory("MODEM", "0");
  StartLineMode();
  fx_.when("*** NEUE LEITUNG ***", KEnd);
  fx_.when("*** NEUE LEITUNG ***", KRet);
  fx_.when("Transport Layer Driver", KRet);
  fx_.when("Modem Klasse 2 an LINE10", KF10);
  FinishLineMode();

  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  std::string ncf = fx_.readFile(fx_.sysPath("SYSTEM\\TLD10.NCF"));
  EXPECT_TRUE(ncf.ends_with("\r\nLOAD SYS:LUMAREX\\TLD\\LINE10\\TLD 10\r\n")) << ncf;
  // Nine other lines exist, but the driver's format 0 equals the stored one, so there is nothing
  // to warn about.
  EXPECT_FALSE(fx_.sawText("ACHTUNG!"));
}

// Follows one AIO entry from the index to the file: "COM1@PORT=1|IRQ=4" is offered as COM1, and
// the part after @ is split at | into the two lines PORT=1 and IRQ=4.
TEST_F(LineConfigTest, EnglishAioDriverAppendsTheInterfaceAndDialsByTone) {
  IndexTl("Serial Fax@SERFAX#\r\n");
  DriverDirectory("SERFAX", "0");
  fx_.writeFile(fx_.driveA() / "INDEX.AIO", "COM1@PORT=1|IRQ=4\r\nCOM2@PORT=2|IRQ=3\r\n");
  StartLineMode(true);
  fx_.when("Transport Layer Driver", KRet);
  fx_.whenType("Serial Fax to LINE01", "Desk");
  fx_.when("Desk", KF10);
  // The AIO questions come after the settings form has been left, so these steps must follow the
  // F10.
  fx_.when("Novell's AIO-driver", KRet);
  fx_.when("Serial AIO Connection", KRet);
  FinishLineMode(true);

  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  // The disk's own text stays in front, and the generated part follows after an empty line. In the
  // expected string the literal is split before COM1 because C is a hex digit and would otherwise
  // be read as part of the escape \xAF.
  EXPECT_EQ(fx_.readFile(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.INI")),
            "[TLD]\r\nDEBUG=0\r\n\r\n;GENERATED BY INSTALL.EXE FOR DRIVER \xAF" "COM1\xAE\r\n"
            "PORT=1\r\nIRQ=4\r\n");
  TldConfig c = LineConfig(1);
  EXPECT_EQ(c.DialMode(), kToneDialling);
  EXPECT_EQ(c.Description(), "Desk");
  EXPECT_TRUE(Logged("\xFE AIO device configured"));
  EXPECT_TRUE(Logged("\xFE Selected AIO driver was \xAF" "COM1\xAE"));
  EXPECT_TRUE(Logged("\xFE Changes to TLD.INI: PORT=1|IRQ=4"));
}

TEST_F(LineConfigTest, AioDriverWithoutTldIniSaysSoAndGoesOn) {
  IndexTl("Serial Fax@SERFAX#\r\n");
  DriverDirectory("SERFAX", "0");
  // DriverDirectory() has just written the file, so it has to be removed again. The index is then
  // replaced by one without that entry, as a listed file would be expected on the disk.
  fs::remove(fx_.driveA() / "SERFAX" / "TLD.INI");
  fx_.writeFile(fx_.driveA() / "SERFAX" / "INDEX.DSK", "Treiber\r\nDisk 1\r\nTLD.NLM !\r\nTLD.CFG !\r\n");
  fx_.writeFile(fx_.driveA() / "INDEX.AIO", "COM1@PORT=1|IRQ=4\r\n");
  StartLineMode();
  fx_.when("Transport Layer Driver", KRet);
  fx_.when("Serial Fax an LINE01", KF10);
  fx_.when("AIO-Dienste", KRet);
  fx_.when("Serielle AIO-Verbindung", KRet);
  fx_.when("Die TLD.INI kann nicht ergänzt werden.", KRet);
  FinishLineMode();

  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  // The settings are not written to a new file: when there is no TLD.INI to extend, none is
  // created.
  EXPECT_FALSE(fs::exists(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.INI")));
  // The driver choice is logged even so; only the line about the changed file is missing.
  EXPECT_TRUE(Logged("\xFE AIO device configured"));
  EXPECT_FALSE(Logged("\xFE Changes to TLD.INI: PORT=1|IRQ=4"));
}

// The opposite direction of the two-line test: the stored format is 1, the new driver brings 0,
// and the warning has a different text.
TEST_F(LineConfigTest, CasDriverReplacedByANonCasOneBesideOtherLinesWarns) {
  SetDataFormat(1);
  ExistingLine(1, "CAS Karte");
  IndexTl("Modem Klasse 2@MODEM\r\n");
  DriverDirectory("MODEM", "0");
  StartLineMode();
  fx_.when("*** NEUE LEITUNG ***", KEnd);
  fx_.when("*** NEUE LEITUNG ***", KRet);
  fx_.when("Transport Layer Driver", KRet);
  fx_.when("derzeit für CAS-Endger", KRet);
  fx_.when("Modem Klasse 2 an LINE02", KF10);
  FinishLineMode();

  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  // Again the byte follows the new driver after the warning, this time from 1 down to 0.
  EXPECT_EQ(DataFormat(), 0);
}

TEST_F(LineConfigTest, MissingFormatInfEndsTheProgram) {
  IndexTl("Modem Klasse 2@MODEM\r\n");
  DriverDirectory("MODEM", "");
  StartLineMode();
  fx_.when("Transport Layer Driver", KRet);
  // The program ends after this notice without returning to a menu, so FinishLineMode() is not
  // called; its steps would stay unanswered and scriptDone() would be false.
  fx_.when("Die Datei FORMAT.INF fehlt.", KRet);

  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  EXPECT_FALSE(fx_.sawText("an LINE01"));
  // The format byte keeps its old value when the driver does not state one.
  EXPECT_EQ(DataFormat(), 0);
}

TEST_F(LineConfigTest, ReadOnlyDataFileGivesANoticeAndTheConfigurationGoesOn) {
  fs::path data = fx_.sysPath("LUMAREX\\CODE\\LUMAREX.DAT");
  // All write bits are removed while the read bits stay, so the installer can read the current
  // format but cannot store the new one.
  fs::permissions(data, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  IndexTl("Modem Klasse 2@MODEM\r\n");
  DriverDirectory("MODEM", "1");
  StartLineMode();
  fx_.when("Transport Layer Driver", KRet);
  fx_.when("kann nicht modifiziert werden!", KRet);
  fx_.when("Modem Klasse 2 an LINE01", KF10);
  FinishLineMode();

  EXPECT_EQ(fx_.run({"A:"}), 0);
  fs::permissions(data, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  // The driver asks for 1, so the 0 proves that the write did not happen. The command file below
  // shows that the installation was completed regardless.
  EXPECT_EQ(DataFormat(), 0);
  EXPECT_FALSE(fx_.readFile(fx_.sysPath("SYSTEM\\TLD01.NCF")).empty());
}

// The test has to change disks in the middle of a run, which queued keys cannot do. A scheduled
// callback watches the screen for that purpose and acts alongside the script.
TEST_F(LineConfigTest, OemEntryAsksForTheOemDiskAndListsItsDrivers) {
  IndexTl("Modem Klasse 2@MODEM\r\nAndere Hersteller@ *OEM* \r\n");
  // Once the OEM disk is asked for, the disk in A: is exchanged and the notice answered.
  int swap = 0;
  // Captures itself and the handle by reference so that it can schedule itself again. Both must
  // therefore outlive any pending call.
  std::function<void()> watch = [&] {
    // The event that led here has fired, so its handle is no longer valid; zero means that nothing
    // is pending.
    swap = 0;
    if (fx_.screen().screenText().find("OEM Treiberdiskette") == std::string::npos) {
      // The prompt is not there yet: look again in 10000 microseconds, that is 10 ms, of the
      // emulated machine's clock.
      swap = pc::machine().host.schedule(pc::machine().clock().now() + pc::Micros(10000), watch);
      return;
    }
    // The key comes last on purpose. If the notice were answered before the new files are in
    // place, the installer would read an empty or half-written disk.
    fs::remove_all(fx_.driveA());
    IndexTl("OEM Fax 96@OEMFAX\r\n");
    fx_.writeFile(fx_.driveA() / "INDEX.OEM", "");
    DriverDirectory("OEMFAX", "0");
    fx_.screen().key(KRet);
  };
  swap = pc::machine().host.schedule(pc::machine().clock().now(), watch);
  StartLineMode();
  // Down moves to the second entry, the one for other manufacturers; the next Enter selects it.
  fx_.when("Transport Layer Driver", KDn);
  fx_.when("Transport Layer Driver", KRet);
  fx_.when("OEM Fax 96", KRet);
  fx_.when("OEM Fax 96 an LINE01", KF10);
  FinishLineMode();

  EXPECT_EQ(fx_.run({"A:"}), 0);
  // If the prompt never came up, an event is still pending. It refers to local variables of this
  // test, so it must be cancelled before they go out of scope.
  if (swap) pc::machine().host.cancel(swap);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  EXPECT_TRUE(fx_.sawText("OEM Treiberdiskette"));
  // Both choices are logged: first the marker from the index, then the driver picked from the
  // second disk.
  EXPECT_TRUE(Logged("\xFE Line driver is *OEM*"));
  EXPECT_TRUE(Logged("\xFE Line driver is OEM Fax 96"));
  EXPECT_EQ(fx_.readFile(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.NLM")), "module of OEMFAX");
}

// A line whose directory already holds a TLD.INI; the answer to question 1018.
class ExistingIniTest : public LineConfigTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ExistingIniTest, TheAnswerDecidesWhetherTheDiskReplacesIt) {
  const bool replace = GetParam();
  ExistingLine(1, "Fax Modem");
  // Differs from the disk's file in the DEBUG value and in an additional line, so the two cannot
  // be confused.
  const std::string own = "[TLD]\r\nDEBUG=1\r\nSPEZIAL=JA\r\n";
  fx_.writeFile(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.INI"), own);
  IndexTl("Modem Klasse 2@MODEM\r\n");
  DriverDirectory("MODEM", "0");
  StartLineMode();
  // Enter without End takes the first entry, the existing LINE01.
  fx_.when("*** NEUE LEITUNG ***", KRet);
  // This question is asked before the driver list appears, so the order of the steps matters.
  fx_.whenType("Initialisierungsdatei (TLD.INI)", replace ? "j" : "n");
  fx_.when("Transport Layer Driver", KRet);
  fx_.when("Modem Klasse 2 an LINE01", KF10);
  FinishLineMode();

  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  EXPECT_EQ(fx_.readFile(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.INI")),
            replace ? "[TLD]\r\nDEBUG=0\r\n" : own);
  EXPECT_EQ(Logged("WARNING: TLD.INI replaced"), replace);
  // The other driver files arrive either way.
  EXPECT_EQ(fx_.readFile(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.NLM")), "module of MODEM");
}

// Bool() runs each test of the suite twice, once with false and once with true.
INSTANTIATE_TEST_SUITE_P(Answers, ExistingIniTest, ::testing::Bool());

TEST_F(LineConfigTest, LineMenuEditsTldIniAndSetsUpAnotherLine) {
  IndexTl("Modem Klasse 2@MODEM\r\n");
  DriverDirectory("MODEM", "0");
  StartLineMode();
  fx_.when("Transport Layer Driver", KRet);
  // The description makes the form count as changed, which stores the driver's name in TLD.CFG.
  // The list in the second pass reads "LINE01 (Modem Klasse 2)" from there.
  fx_.whenType("Modem Klasse 2 an LINE01", "Zentrale");
  fx_.when("Zentrale", KF10);
  fx_.whenType("Lumarex TLD Installation", "i");
  // Esc closes the editor and returns to the line menu, where the next step asks for another line.
  fx_.when("TEXTEDITOR:", KESC);
  fx_.whenType("Lumarex TLD Installation", "w");
  // The next pass lists the line just installed; Esc there asks the abort question.
  fx_.when("LINE01 (Modem Klasse 2)", KESC);
  // Confirming the abort ends the whole program, so no main menu step follows.
  fx_.whenType("wirklich abbrechen", "j");

  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  EXPECT_TRUE(fx_.sawText("TEXTEDITOR: FS1\\SYS:LUMAREX\\TLD\\LINE01\\TLD.INI"));
  EXPECT_TRUE(fx_.sawText("*** NEUE LEITUNG ***"));
}

// The update asks whether the line drivers are replaced too.
class DriverQuestionTest : public LineConfigTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DriverQuestionTest, YesRunsTheLineConfigurationAndNoSkipsIt) {
  const bool replace = GetParam();
  // Both index files consist of the header alone, so the update has no files to copy and soon
  // reaches the driver question.
  const std::string header = "Lumarex\r\nUpdate\r\n1 1\r\n0\r\n";
  fx_.writeFile(fx_.driveA() / "INDEX.SL", header);
  fx_.writeFile(fx_.driveA() / "INDEX.FL", header);
  IndexTl("Modem Klasse 2@MODEM\r\n");
  DriverDirectory("MODEM", "0");
  const char* question = "dieser Installation ersetzt werden?";
  fx_.when("SPRACHE/LANGUAGE", KRet);
  fx_.whenType("INSTALLATIONSMENUE", "a");
  fx_.when("Server mit Lumarex", KRet);
  fx_.when(question, KESC);  // the abort question, No: asked again
  fx_.whenType("wirklich abbrechen", "n");
  fx_.whenType(question, replace ? "j" : "n");
  // These screens are expected only after Yes. Queued for No as well, they would remain unanswered
  // and fail scriptDone().
  if (replace) {
    fx_.when("Modem Klasse 2", KRet);
    // In an update a missing line directory is created only on Yes.
    fx_.whenType("LUMAREX\\TLD\\LINE01", "j");
    fx_.when("Modem Klasse 2 an LINE01", KF10);
    fx_.when("Lumarex TLD Installation", KRet);
  }
  fx_.when("INSTALLATIONSMENUE", KRet);

  EXPECT_EQ(fx_.run({"A:"}), 0);
  EXPECT_TRUE(fx_.scriptDone()) << fx_.lastScreen();
  // Checks the module and the command file, which stand for the two ends of the line
  // configuration: both must exist after Yes and neither after No.
  EXPECT_EQ(fs::exists(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.NLM")), replace);
  EXPECT_EQ(fs::exists(fx_.sysPath("SYSTEM\\TLD01.NCF")), replace);
}

INSTANTIATE_TEST_SUITE_P(Answers, DriverQuestionTest, ::testing::Bool());

}  // namespace
}  // namespace lx::install::test
