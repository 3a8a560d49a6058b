// The whole setup on the headless screen: a server directory on F: with SETUP.INF and
// the nine files, the workstation's C:\WINDOWS with WIN.INI and Program Manager.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/windows/dialog.h"
#include "platform/windows/program_manager.h"
#include "shared/allgtyps.h"
#include "tests/platform_windows/windows_fixture.h"
#include "winsetup/setup.h"
#include "winsetup/setup_dialogs.h"

namespace lx::testing {
namespace {

using winsetup::SetupEnd;

// A WIN.INI left by an earlier installation: an old front end in load=, the old printer name as
// default device and in both printer lists, and a driver section with values to carry over. The
// Laser entries, clock.exe and MaxEntries=300 do not belong to the old fax printer and have to
// survive. Tests that expect no change compare the whole text with this constant, so an edit here
// also changes what InstallsFilesWinIniAndTheGroup must expect.
constexpr const char* kWinIni =
    "[windows]\r\n"
    "load=C:\\OLD\\LXWIN.EXE clock.exe\r\n"
    "device=Lumarex v3.0,LUMAREX,SERVER\r\n"
    "\r\n"
    "[devices]\r\n"
    "Lumarex v3.0=LUMAREX,SERVER\r\n"
    "Laser=HPPCL,LPT1:\r\n"
    "\r\n"
    "[PrinterPorts]\r\n"
    "Lumarex v3.0=LUMAREX,SERVER,15,45\r\n"
    "Laser=HPPCL,LPT1:,15,45\r\n"
    "\r\n"
    "[Lumarex v3.0,SERVER]\r\n"
    "Print Quality=200\r\n"
    "Orientation=2\r\n"
    "Paper Size=;none\r\n"
    "Brush=5\r\n"
    "\r\n"
    "[LUMAREX]\r\n"
    "Server=OLD\r\n"
    "\r\n"
    "[LXWIN]\r\n"
    "MaxEntries=300\r\n"
    "APIName=\r\n";

// Each test gets a new tree, WIN.INI and Program Manager. A test first changes these, then
// registers its at() callbacks, and calls run() last, because run() returns only when the setup
// has ended.
class SetupRunTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    tree.mkdir("srv/LUMAREX/CLIENTS/WINDOWS");
    // Drive numbers count from A: as 0, so 5 is F:, the drive that programPath() names.
    dos::machineDos().mapDrive(5, dos::DriveMapping::host(tree.path("srv")));
    // Two SERVER lines with different names: the expected Server=FS1 proves that the first one
    // wins, that its comment is cut off and that the name is put in upper case.
    tree.write("srv/LUMAREX/SETUP.INF",
               "\xFE INSTALL started\r\nSERVER=fs1 ; the server\r\nSERVER=FS2\r\n");
    // Each file is filled with the first letter of its name, which tells a copied file from the
    // "old ..." texts that some tests put in the destination. The sizes matter for the percentage:
    // 5000 and 8192 bytes both count as two blocks, so nine files make 18, and 8192 is the case of
    // a file that ends exactly on a block boundary.
    for (const winsetup::SetupFile& f : winsetup::kSetupFiles)
      tree.write(source(f.name), std::string(f.name == "LXWIN.EXE" ? 8192 : 5000, f.name[0]));
    setWinIni(kWinIni);
    // The setup reaches Program Manager over DDE only while this object lives; a test that resets
    // it gets the "no connection" path. The one group made here is what the start dialog's list
    // must show.
    progman = std::make_unique<win::ProgramManager>();
    progman->Execute("[CreateGroup(Zubehoer)]");
  }
  std::string programPath() const override { return "F:\\LUMAREX\\SETUP.EXE"; }
  static std::string source(std::string_view name) {
    return "srv/LUMAREX/CLIENTS/WINDOWS/" + std::string(name);
  }
  static std::string dest(std::string_view name) { return "c/WINDOWS/" + std::string(name); }

  // Runs the setup with the keys, one every 10 ms; `at` runs at a virtual moment.
  SetupEnd run(std::initializer_list<uint16_t> keys) {
    // The keys are queued before the setup starts, since RunSetup keeps control until its last
    // dialog closes. The state is built anew here and stays in the member, so that a test can look
    // at it afterwards.
    screen->keys(keys);
    state = winsetup::InitialState();
    return winsetup::RunSetup(state);
  }
  // The moment counts from the call, on the virtual clock. With keys at 10, 20, 30 ms, a callback
  // at 5 sees the screen before the first key, and one at 15 sees it between the first and the
  // second. Callbacks capture locals by reference, so these must stay alive until run() returns.
  void at(int ms, std::function<void()> fn) {
    pc::machine().host.schedule(pc::machine().clock().now() + pc::Micros(ms * 1000), std::move(fn));
  }
  std::string shot() const { return screen->screenText(); }

  std::unique_ptr<win::ProgramManager> progman;
  winsetup::SetupState state;
};

TEST_F(SetupRunTest, StartsWithTheDirectoriesAndTheGroupList) {
  std::string startScreen;
  std::vector<std::string> combo;
  // Five milliseconds is before the Escape, so the start dialog is still open and is the last one
  // in the list.
  at(5, [&] {
    startScreen = shot();
    combo = win::OpenDialogs().back()->ComboItems(winsetup::kIdGroup);
  });
  EXPECT_EQ(run({KESC}), SetupEnd::Cancelled);
  EXPECT_EQ(state.sourceDirectory, "F:\\LUMAREX\\CLIENTS\\WINDOWS\\");
  EXPECT_EQ(state.destDirectory, "C:\\WINDOWS\\");
  EXPECT_EQ(state.programDirectory, "F:\\LUMAREX\\");
  EXPECT_EQ(combo, std::vector<std::string>{"Zubehoer"});
  for (const char* text : {"Guten Tag!", "Programmgruppe", "Zelko Lumarex", "[ ] Frontend automatisch laden",
                           "[ ] Fax als Standarddrucker", "< Start >", "< Abbrechen >", "Lumarex Fax"})
    EXPECT_NE(startScreen.find(text), std::string::npos) << text;
  EXPECT_EQ(winIni(), kWinIni);  // a cancel changes nothing
  EXPECT_FALSE(tree.exists(dest("LXWIN.EXE")));
}

TEST_F(SetupRunTest, TheProgressDialogShowsPercentFileAndBar) {
  // The callback holds this variable by reference: setting it to 100 and calling Update() repaints
  // the bar with the new value, without a new dialog.
  int percent = 66;
  std::vector<unsigned> commands;
  std::unique_ptr<win::Dialog> progress =
      win::Dialog::Create(winsetup::ProgressDialog(), nullptr, [&](win::Dialog& d, unsigned msg, unsigned id) {
        if (msg == win::WM_PAINT) winsetup::PaintProgressBar(d, percent);
        if (msg == win::WM_COMMAND) commands.push_back(id);
        return msg == win::WM_PAINT || msg == win::WM_COMMAND;
      });
  ASSERT_TRUE(progress);
  progress->SetItemText(winsetup::kIdPercent, "66%");
  progress->SetItemText(winsetup::kIdFileName, "LXVIEW.EXE");
  progress->Update();
  // Counts by colour attribute, not by character, so only the filled part of the bar is measured.
  // 66 * 38 / 100 is 25.08, cut to 25; at 100 percent all 38 cells are filled.
  auto barCells = [&] {
    int n = 0;
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 80; ++x) n += screen->cell(x, y).attr == 0x11;
    return n;
  };
  EXPECT_EQ(barCells(), 25);  // 66 % of the 38 cells inside the bar's frame
  std::string s = shot();
  for (const char* t : {"Installation", " 66% ", " LXVIEW.EXE ", "< Abbrechen >"})
    EXPECT_NE(s.find(t), std::string::npos) << t;
  EXPECT_EQ(s.find("\xE2\x89\xA1"), std::string::npos);  // no system menu box: no Close entry
  percent = 100;
  progress->Update();
  EXPECT_EQ(barCells(), 38);
  // No setup is running in this test, so the keys wait until PumpMessages() hands them out. Only
  // the Cancel button's command 2 may arrive; a second entry would mean that Alt+F4 got through.
  pc::pressKey(pc::hostKeyFor(AltF4));  // ignored without a Close entry
  pc::pressKey(pc::hostKeyFor(AltA));   // the Cancel button
  win::PumpMessages();
  EXPECT_EQ(commands, std::vector<unsigned>{2});
}

// The same installation started from a server and volume path instead of a drive letter. Only the
// program path differs; the source directory must follow from it in the same notation.
class SetupFromNetWarePath : public SetupRunTest {
 protected:
  std::string programPath() const override { return "FS1\\SYS:LUMAREX\\SETUP.EXE"; }
};

TEST_F(SetupFromNetWarePath, CopiesThroughTheServersVolume) {
  // FS1 and SYS lead to the same host folder as F:, so source() still names the files that are
  // copied. Other names fail, which would show a wrongly split path as missing files.
  dos::machineDos().setVolumeResolver([&](std::string_view server, std::string_view volume) {
    if (server == "FS1" && volume == "SYS") return dos::DosResult<std::string>(tree.path("srv"));
    return dos::DosResult<std::string>::fail(dos::kErrPathNotFound);
  });
  EXPECT_EQ(run({KRet, KRet}), SetupEnd::Installed);
  EXPECT_EQ(state.sourceDirectory, "FS1\\SYS:LUMAREX\\CLIENTS\\WINDOWS\\");
  EXPECT_EQ(tree.read(dest("LXWIN.EXE")), tree.read(source("LXWIN.EXE")));
  EXPECT_NE(winIni().find("Server=FS1\r\n"), std::string::npos);
}

TEST_F(SetupRunTest, WinIniPresetsReplaceTheDirectories) {
  // DESTDIR is in lower case and has no closing backslash: the setup must add the backslash and
  // otherwise keep the spelling in its state.
  setWinIni("[LXINSTALL]\r\nDESTDIR=c:\\lxwin\r\nSOURCEDIR=F:\\LUMAREX\\CLIENTS\\WINDOWS\\\r\n");
  tree.mkdir("c/LXWIN");
  tree.write("c/LXWIN/NWIPXSPX.DLL", "old");
  std::string question;
  // Between Return at 10 ms, which starts the copy, and Alt+J at 20 ms, which answers the question
  // about the existing file.
  at(15, [&] { question = shot(); });
  EXPECT_EQ(run({KRet, AltJ, KRet}), SetupEnd::Installed);  // Yes to overwriting
  EXPECT_EQ(state.destDirectory, "c:\\lxwin\\");
  EXPECT_NE(question.find("C:\\LXWIN\\NWIPXSPX.DLL"), std::string::npos) << question;  // upper case
  EXPECT_EQ(tree.read("c/LXWIN/NWIPXSPX.DLL"), tree.read(source("NWIPXSPX.DLL")));
  EXPECT_EQ(tree.read("c/LXWIN/LAPI.DLL"), tree.read(source("LAPI.DLL")));
  // The icon's command keeps the preset's lower case, while the overwrite question shows the same
  // directory in upper case.
  EXPECT_EQ(progman->findGroup("Zelko Lumarex")->items[0].command, "c:\\lxwin\\LXWIN.EXE");
}

// Presets that make the destination the source: every file is already in place, none is
// emptied by creating it.
TEST_F(SetupRunTest, ADestinationThatIsTheSourceLeavesTheFilesAsTheyAre) {
  setWinIni("[LXINSTALL]\r\nDESTDIR=F:\\LUMAREX\\CLIENTS\\WINDOWS\r\n"
            "SOURCEDIR=F:\\LUMAREX\\CLIENTS\\WINDOWS\\\r\n");
  // The contents are saved before the run: afterwards source and destination are the same file,
  // and comparing the two would succeed even if both were empty.
  std::vector<std::string> before;
  for (const winsetup::SetupFile& f : winsetup::kSetupFiles) before.push_back(tree.read(source(f.name)));
  EXPECT_EQ(run({KRet, KRet, KRet, KRet, KRet}), SetupEnd::Installed);
  size_t i = 0;
  for (const winsetup::SetupFile& f : winsetup::kSetupFiles)
    EXPECT_EQ(tree.read(source(f.name)), before[i++]) << f.name;
}

TEST_F(SetupRunTest, InstallsFilesWinIniAndTheGroup) {
  // Three files already exist, one for each outcome: UNIDRV.DLL is kept without asking,
  // NWCALLS.DLL brings up the question, and LXWIN.EXE is replaced without asking.
  tree.write(dest("UNIDRV.DLL"), "old driver");
  tree.write(dest("NWCALLS.DLL"), "old calls");
  tree.write(dest("LXWIN.EXE"), "old front end");
  std::string question, closing, percent, file;
  // Alt+A comes at 10 ms, Return at 20, Alt+N at 30 and the last Return at 40. So 25 falls into
  // the overwrite question and 35 into the closing dialog.
  at(25, [&] {
    question = shot();
    // The open dialogs are listed from the bottom up: the start dialog is 0, the progress dialog
    // 1, and the question lies on top of it. At this point 12 reads of 18 blocks give 66.
    win::Dialog* progress = win::OpenDialogs()[1];
    percent = progress->ItemText(winsetup::kIdPercent);
    file = progress->ItemText(winsetup::kIdFileName);
  });
  at(35, [&] { closing = shot(); });
  // Auto-load ticked, start, No to overwriting NWCALLS.DLL, OK in the closing dialog.
  EXPECT_EQ(run({AltA, KRet, AltN, KRet}), SetupEnd::Installed);

  // The two files that must keep their old contents are checked separately below; the other seven
  // must equal their source, including the LXWIN.EXE that was there before.
  for (const winsetup::SetupFile& f : winsetup::kSetupFiles) {
    std::string n(f.name);
    if (n == "UNIDRV.DLL" || n == "NWCALLS.DLL") continue;
    EXPECT_EQ(tree.read(dest(n)), tree.read(source(n))) << n;
  }
  EXPECT_EQ(tree.read(dest("UNIDRV.DLL")), "old driver");   // "!" : kept without a question
  EXPECT_EQ(tree.read(dest("NWCALLS.DLL")), "old calls");   // "?" : answered No
  EXPECT_NE(question.find("Warnung"), std::string::npos);
  EXPECT_NE(question.find("Die Datei mit dem Namen C:\\WINDOWS\\NWCALLS.DLL"), std::string::npos);
  EXPECT_NE(question.find("Soll diese Datei überschrieben werden"), std::string::npos);
  // The progress dialog below: 4 files of 3 reads each of 18 blocks.
  EXPECT_EQ(percent, "66%");
  EXPECT_EQ(file, "LXVIEW.EXE");
  EXPECT_NE(closing.find("Installation abgeschlossen"), std::string::npos);
  EXPECT_NE(closing.find("ordnungsgemäß"), std::string::npos);
  EXPECT_EQ(state.percent, 100);  // 8192 bytes: three reads for two blocks, still 100

  // Compared as a whole, so that order and blank lines count too. The default printer changes its
  // name although its box was not ticked, because the old fax was already the default. [LUMAREX]
  // and the old driver section disappear; Print Quality and Orientation move to the new section,
  // the "Paper Size=;none" line is dropped, and Brush becomes 2. In [LXWIN] the existing
  // MaxEntries=300 stays and APIName goes.
  EXPECT_EQ(winIni(),
            "[windows]\r\n"
            "load=clock.exe lxwin.exe\r\n"
            "device=Zelko Lumarex,LUMAREX,SERVER\r\n"
            "\r\n"
            "[devices]\r\n"
            "Laser=HPPCL,LPT1:\r\n"
            "Zelko Lumarex=LUMAREX,SERVER\r\n"
            "\r\n"
            "[PrinterPorts]\r\n"
            "Laser=HPPCL,LPT1:,15,45\r\n"
            "Zelko Lumarex=LUMAREX,SERVER,15,45\r\n"
            "\r\n"
            "[LXWIN]\r\n"
            "MaxEntries=300\r\n"
            "Server=FS1\r\n"
            "\r\n"
            "[Zelko Lumarex,SERVER]\r\n"
            "Print Quality=200\r\n"
            "Orientation=2\r\n"
            "Brush=2\r\n");

  // A second Program Manager is asked instead of the fixture's, so the group must have been stored
  // and not only be held in memory.
  win::ProgramManager reloaded;
  const win::ProgmanGroup* g = reloaded.findGroup("Zelko Lumarex");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->items.size(), 2u);
  EXPECT_EQ(g->items[0].name, "Zelko Lumarex");
  EXPECT_EQ(g->items[0].command, "C:\\WINDOWS\\LXWIN.EXE");
  EXPECT_EQ(g->items[1].name, "Lumarex Hilfe");
  EXPECT_EQ(g->items[1].command, "C:\\WINDOWS\\LXWIN.HLP");
  // The global memory blocks taken during the run must all be freed again by now.
  EXPECT_EQ(win::GlobalBlocksInUse(), blocksBefore);
}

// No trace of an earlier fax, another default printer, and a server already set in [LXWIN]: this
// shows which values the setup leaves alone when nothing old has to be replaced.
constexpr const char* kPlainIni =
    "[windows]\r\nload=clock.exe\r\ndevice=Laser,HPPCL,LPT1:\r\n[LXWIN]\r\nServer=MINE\r\nAPIName=OTHER\r\n";

TEST_F(SetupRunTest, WithNeitherBoxTickedLoadAndDefaultPrinterStay) {
  setWinIni(kPlainIni);
  EXPECT_EQ(run({KRet, KRet}), SetupEnd::Installed);
  EXPECT_NE(winIni().find("load=clock.exe\r\ndevice=Laser,HPPCL,LPT1:\r\n"), std::string::npos);
  // An existing Server is kept, so MINE wins over the FS1 of SETUP.INF, and a missing MaxEntries
  // is added as 500.
  EXPECT_NE(winIni().find("[LXWIN]\r\nServer=MINE\r\nMaxEntries=500\r\n"), std::string::npos);
  EXPECT_EQ(winIni().find("APIName"), std::string::npos);
}

// The counterpart of the test above: Alt+F ticks the printer box, so device= changes while load=
// still holds only clock.exe.
TEST_F(SetupRunTest, TheDefaultPrinterBoxMakesTheFaxTheDefault) {
  setWinIni(kPlainIni);
  EXPECT_EQ(run({AltF, KRet, KRet}), SetupEnd::Installed);
  EXPECT_NE(winIni().find("load=clock.exe\r\ndevice=Zelko Lumarex,LUMAREX,SERVER\r\n"), std::string::npos);
}

TEST_F(SetupRunTest, AnEmptyGroupNameSkipsProgramManager) {
  // The name field starts with "Zelko Lumarex", 13 characters, and there are 13 backspaces after
  // End. A longer default name would need more of them, or a rest of it would become the group
  // name.
  EXPECT_EQ(run({KEnd, BckSp, BckSp, BckSp, BckSp, BckSp, BckSp, BckSp, BckSp, BckSp, BckSp, BckSp, BckSp,
                 BckSp, KRet, KRet}),
            SetupEnd::Installed);
  EXPECT_EQ(state.groupName, "");
  EXPECT_EQ(progman->findGroup("Zelko Lumarex"), nullptr);
  // Only the group made in SetUp() is left: an empty name creates no group under any name.
  EXPECT_EQ(progman->groups().size(), 1u);
  EXPECT_TRUE(tree.exists(dest("LXWIN.EXE")));
}

TEST_F(SetupRunTest, CancelDuringTheCopyKeepsWhatWasCopiedAndLeavesWinIni) {
  // Start and the Cancel key typed ahead: the Cancel is read between the first and the
  // second file.
  pc::pressKey(pc::hostKeyFor(KRet));
  pc::pressKey(pc::hostKeyFor(KESC));
  // RunSetup is called directly because both keys must already be waiting when the copy begins;
  // run() would send them 10 ms apart.
  state = winsetup::InitialState();
  EXPECT_EQ(winsetup::RunSetup(state), SetupEnd::CopyCancelled);
  EXPECT_TRUE(state.cancelled);
  EXPECT_TRUE(tree.exists(dest("UNIDRV.HLP")));
  EXPECT_FALSE(tree.exists(dest("LUMAREX.DRV")));
  // WIN.INI and the program group are dealt with after the copy, so a cancelled copy touches
  // neither, while files already copied are not removed.
  EXPECT_EQ(winIni(), kWinIni);
  EXPECT_EQ(progman->findGroup("Zelko Lumarex"), nullptr);
  EXPECT_TRUE(win::OpenDialogs().empty());
}

TEST_F(SetupRunTest, AMissingSourceFileIsReportedAndTheRestInstalled) {
  std::filesystem::remove(tree.path(source("LXVIEW.EXE")));
  std::string box;
  at(15, [&] { box = shot(); });
  // Three Returns: Start, the error box, and the closing dialog. The error box does not end the
  // setup.
  EXPECT_EQ(run({KRet, KRet, KRet}), SetupEnd::Installed);
  EXPECT_NE(box.find("ERROR"), std::string::npos);
  std::vector<std::string> rows;
  for (const char* t : {"Datei", "F:\\LUMAREX\\CLIENTS\\WINDOWS\\LXVIEW.EXE", "nicht gefunden."})
    EXPECT_NE(box.find(t), std::string::npos) << t;
  EXPECT_FALSE(tree.exists(dest("LXVIEW.EXE")));
  EXPECT_TRUE(tree.exists(dest("LAPI.DLL")));
  EXPECT_NE(winIni().find("Server=FS1"), std::string::npos);
}

TEST_F(SetupRunTest, ADestinationThatCannotBeCreatedIsReported) {
  // A directory of that name makes creating the file fail, without any need for access rights on
  // the host.
  tree.mkdir("c/WINDOWS/LXWIN.HLP");  // a directory in the file's place
  std::string box;
  at(15, [&] { box = shot(); });
  EXPECT_EQ(run({KRet, KRet, KRet}), SetupEnd::Installed);
  EXPECT_NE(box.find("C:\\WINDOWS\\LXWIN.HLP"), std::string::npos);
  EXPECT_NE(box.find("kann nicht erstellt werden."), std::string::npos);
  EXPECT_TRUE(tree.exists(dest("LAPI.DLL")));
}

// The message is already there at 5 ms, before any key. The single Return closes it and the setup
// ends by itself, before a file or WIN.INI is touched.
TEST_F(SetupRunTest, WithoutProgramManagerTheStartDialogCloses) {
  progman.reset();
  std::string box;
  at(5, [&] { box = shot(); });
  EXPECT_EQ(run({KRet}), SetupEnd::NoProgramManager);
  EXPECT_NE(box.find("Problem"), std::string::npos);
  EXPECT_NE(box.find("DDE connection not possible."), std::string::npos);
  EXPECT_EQ(winIni(), kWinIni);
  EXPECT_FALSE(tree.exists(dest("LXWIN.EXE")));
}

TEST_F(SetupRunTest, AMissingSetupInfLeavesTheServerEmpty) {
  std::filesystem::remove(tree.path("srv/LUMAREX/SETUP.INF"));
  // WIN.INI is emptied so that no older Server value can stand in for the missing name. The key is
  // still written, with nothing after the equals sign.
  setWinIni("");
  EXPECT_EQ(run({KRet, KRet}), SetupEnd::Installed);
  EXPECT_NE(winIni().find("[LXWIN]\r\nMaxEntries=500\r\nServer=\r\n"), std::string::npos);
}

}  // namespace
}  // namespace lx::testing
