// The suite's programs meet through the server's files: an administrator's workstation,
// logged in as SUPERVISOR, runs the installer from the disks of this build against a
// plain lxserver; the SYS volume then holds the tree, the log, the unpacked programs,
// the customer data and the first line; a user's workstation runs the Windows setup
// from the server directory the installer put it in, and the setup finds the server in
// the installer's log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "install/install_main.h"
#include "install/install_net.h"
#include "platform/dos/dos.h"
#include "platform/headless/headless.h"
#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/profile.h"
#include "platform/windows/program_manager.h"
#include "platform/windows/windows_system.h"
#include "shared/allgtyps.h"
#include "shared/cp437.h"
#include "stamp/dos_scan_source.h"
#include "stamp/scan.h"
#include "stamp/stamps.h"
#include "tests/e2e/suite_fixture.h"
#include "toolkit/event_queue.h"
#include "toolkit/message_box.h"
#include "tools/mkdisks/disk_set.h"
#include "winsetup/setup.h"
#include "winsetup/setup_texts.h"

namespace lx::e2e::test {
namespace {

constexpr pc::Micros kVirtualLimit = std::chrono::minutes(30);

// The customer form's seven fields as typed (CP437) and as the screen shows them.
struct Field {
  std::string_view typed;
  const char* shown;
};
const std::vector<Field> kCustomer = {
    {"Müller Fax GmbH"_cp, "Müller Fax GmbH"},
    {"Hauptstraße 12"_cp, "Hauptstraße 12"},
    {"80331 München"_cp, "80331 München"},
    {"Deutschland", "Deutschland"},
    {"Erika Muster", "Erika Muster"},
    {"089 123456", "089 123456"},
    {"089 123457", "089 123457"},
};
constexpr const char* kLineDescription = "Zentrale Fax";

const std::vector<const char*> kTree = {
    "LUMAREX",
    "LUMAREX\\UTIL",
    "LUMAREX\\TLD",
    "LUMAREX\\CODE",
    "LUMAREX\\CODE\\NLD",
    "LUMAREX\\CODE\\DATABASE",
    "LUMAREX\\CODE\\TEMP",
    "LUMAREX\\CODE\\DEF",
    "LUMAREX\\CLIENTS",
    "LUMAREX\\CLIENTS\\DOS",
    "LUMAREX\\CLIENTS\\DOS\\LAPI",
    "LUMAREX\\CLIENTS\\DOS\\REPORTER",
    "LUMAREX\\CLIENTS\\DOS\\CAS",
    "LUMAREX\\CLIENTS\\WINDOWS",
    "LUMAREX\\OUT",
    "LUMAREX\\OUT\\API",
    "LUMAREX\\OUT\\IMG",
    "LUMAREX\\OUT\\QUEUES",
    "LUMAREX\\IN",
    "LUMAREX\\IN\\IMG",
    "LUMAREX\\RESOURCE",
    "LUMAREX\\RESOURCE\\FONTS",
    "LUMAREX\\RESOURCE\\GRAPH",
    "LUMAREX\\RESOURCE\\FORM",
    "LUMAREX\\RESOURCE\\SIGN",
    "LUMAREX\\RESOURCE\\APPEND",
    "LUMAREX\\RESOURCE\\DATA",
    "LUMAREX\\RESOURCE\\COVER",
    "LUMAREX\\RESOURCE\\INCLUDE",
    "LUMAREX\\IMPORT",
    "LUMAREX\\CONVERT",
    "LUMAREX\\CONVERT\\PCL",
    "LUMAREX\\CONVERT\\PS",
    "LUMAREX\\SAMPLE",
    "SYSTEM\\BACKUP",
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A zero-padded field of `size` bytes.
std::string Padded(std::string_view text, size_t size) {
  std::string s(text);
  s.resize(size, '\0');
  return s;
}

// The version and copyright a program's stamp carries.
template <size_t N>
std::pair<std::string, std::string> StampTexts(const stamp::StampBytes<N>& s) {
  std::string version(s.bytes + 8);  // after "VeRsIoN="
  std::string copyright(s.bytes + 8 + version.size() + 1 + 10);
  return {version, copyright};
}

class SuiteWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lx-e2e-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    disks_ = fs::path(LX_DISKS_DIR);
    bin_ = fs::path(LX_BIN_DIR);
    ASSERT_TRUE(fs::exists(disks_ / "DISKS" / "INDEX.SL")) << "the build's disks are missing";
  }
  void TearDown() override {
    install::UseShell(nullptr);
    IdleHook = nullptr;
    UseGermanLabels();
    win::ClearPostedTasks();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string ServerLine() const {
    return "SERVER = FS1 127.0.0.1:" + std::to_string(server_.port()) + "\n";
  }
  void NewMachine() {
    pc::machine().reset(std::make_unique<pc::VirtualClock>(0, kVirtualLimit));
    screen_ = std::make_unique<headless::HeadlessPresentation>(headless::Micros(20000));
  }

  // The administrator: language, server, overwrite, backup, customer form, line, done.
  void RunInstallation() {
    NewMachine();
    SiteWorkstation admin(
        root_ / "admin",
        ServerLine() + "LOGIN NAME = SUPERVISOR\nDRIVE A: = " + (disks_ / "DISKS").string() +
            "\nDRIVE L: = " + bin_.string() + "\nPROGRAM INSTALL = L:\\INSTALL.EXE\nCOUNTRY = 49\n",
        PlainServer::kSupervisorPassword);
    admin.load("INSTALL");
    install::UseShell(&admin.shell());
    ClearPendingEvent();
    ScreenScript script(*screen_);
    script.when("SPRACHE/LANGUAGE", KRet);
    script.when("NetWare-Server", KRet);
    script.whenType("bereits eine Kopie der Lumarex", "j");
    script.whenType("Soll INSTALL vorher eine Sicherheitskopie", "j");
    script.when("Sie befinden sich im", KRet);
    std::string after = "Kundendaten";
    for (const Field& f : kCustomer) {
      script.whenType(after, std::string(f.typed));
      script.when(f.shown, &f == &kCustomer.back() ? KF10 : KRet);
      after = f.shown;
    }
    script.when("Transport Layer Driver", KRet);
    script.whenType("Lumarex virtual line an LINE01", kLineDescription);
    script.when(kLineDescription, KF10);
    script.when("Lumarex TLD Installation", KRet);
    script.when("Installation Abgeschlossen", KRet);
    script.start();
    int code = -1;
    std::string failure;
    try {
      code = install::RunInstall({"A:"});
    } catch (const std::exception& e) {
      failure = e.what();  // the virtual time limit: a step whose text never came
    }
    script.stop();
    install::UseShell(nullptr);
    ASSERT_TRUE(failure.empty() && script.done())
        << failure << "; waiting for \"" << script.waitingFor() << "\"\n"
        << script.lastTextScreen();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(script.saw("Lumarex 3.01a")) << "the start show";
    EXPECT_FALSE(script.saw("Fehler")) << script.lastTextScreen();
  }

  fs::path root_, disks_, bin_;
  PlainServer server_;
  std::unique_ptr<headless::HeadlessPresentation> screen_;
};

TEST_F(SuiteWalk, InstallerFromTheDisksThenWindowsSetupFromTheServer) {
  // A system module the installer replaces and so saves first (test data).
  WriteHostFile(server_.sysPath("SYSTEM\\CLIB.NLM"), "system module stand-in");
  ASSERT_NO_FATAL_FAILURE(RunInstallation());
  EXPECT_EQ(ReadHostFile(server_.sysPath("SYSTEM\\BACKUP\\CLIB.NLM")), "system module stand-in");

  // The directory tree and the log with the server's name.
  for (const char* dir : kTree) EXPECT_TRUE(fs::is_directory(server_.sysPath(dir))) << dir;
  std::vector<std::string> log = Lines(ReadHostFile(server_.sysPath("LUMAREX\\SETUP.INF")));
  for (const char* line : {"\xFE Trustee-test on server successful completed",
                           "\xFE Global overwrite permission given by user", "SERVER=FS1",
                           "\xFE Complete installation requested", "\xFE INSTALL terminated"})
    EXPECT_TRUE(Contains(log, line)) << line;
  for (const std::string& line : log) EXPECT_EQ(line.rfind("HALT:", 0), std::string::npos) << line;

  // Every program of the disks unpacked to what the build made, no work file left.
  std::vector<std::string> installed;
  for (const mkdisks::DiskFile& f : mkdisks::FrontendLayerFiles()) {
    if (!fs::exists(bin_ / f.source)) continue;
    installed.push_back(f.target);
    EXPECT_TRUE(ReadHostFile(server_.sysPath(f.target)) == ReadHostFile(bin_ / f.source))
        << f.target;
    std::string work = f.target.substr(0, f.target.rfind('.')) + ".$$$";
    EXPECT_FALSE(fs::exists(server_.sysPath(work))) << work;
  }
  for (const char* needed : {"LUMAREX\\CLIENTS\\DOS\\LXDOS.EXE", "LUMAREX\\SETUP.EXE"})
    EXPECT_TRUE(Contains(installed, needed)) << needed;
  EXPECT_EQ(ReadHostFile(server_.sysPath("LUMAREX\\CODE\\LUMAREX.NLM")),
            mkdisks::GeneratedFile("LUMAREX.NLM"));
  EXPECT_EQ(ReadHostFile(server_.sysPath("LUMAREX\\README.TXT")),
            mkdisks::GeneratedFile("README.GER"));

  // The customer's fields from offset 379; the virtual line's image format (0) at 70.
  std::string data = ReadHostFile(server_.sysPath("LUMAREX\\CODE\\LUMAREX.DAT"));
  std::string fields;
  for (const Field& f : kCustomer) fields += Padded(f.typed, 51);
  ASSERT_EQ(data.size(), 1024u);
  EXPECT_EQ(data.substr(379, fields.size()), fields);
  EXPECT_EQ(data.substr(0, 379) + data.substr(379 + fields.size()),
            std::string(1024 - fields.size(), '\0'));

  // LINE01: the driver disk's record with the form's fields, its TLD.INI, the command file.
  std::string cfg = mkdisks::VirtualLineConfig();
  cfg.replace(0, 1, 1, '\0');  // pulse, the German default
  cfg.replace(2, 31, Padded(kLineDescription, 31));
  cfg.replace(33, 21, Padded("Lumarex virtual line", 21));
  cfg.replace(54, 41, Padded("+49", 41));
  cfg.replace(95, 1, 1, '\3');
  cfg.replace(96, 11, Padded("", 11));
  cfg.replace(107, 2, std::string("\1\0", 2));
  EXPECT_EQ(ReadHostFile(server_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.CFG")), cfg);
  EXPECT_EQ(ReadHostFile(server_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.INI")),
            mkdisks::GeneratedFile("TLD.INI"));
  EXPECT_EQ(ReadHostFile(server_.sysPath("SYSTEM\\TLD01.NCF")),
            "REM  NetWare Command File zum Starten eines\r\n"
            "REM  Transport Layer Drivers der Lumarex\r\n"
            "LOAD SYS:LUMAREX\\TLD\\LINE01\\TLD 1\r\n");

  // A user's workstation: the front end's files are put beside the installed setup (the
  // Windows front end is not part of this suite; these are stand-ins), then the setup
  // runs from the server drive with the default printer ticked.
  std::vector<std::string> frontEnd;
  for (const winsetup::SetupFile& f : winsetup::kSetupFiles) {
    frontEnd.emplace_back(f.name);
    WriteHostFile(server_.sysPath("LUMAREX\\CLIENTS\\WINDOWS\\" + std::string(f.name)),
                  "test stand-in for " + std::string(f.name) + std::string(6000, f.name[1]));
  }
  NewMachine();
  SiteWorkstation user(root_ / "user",
                       ServerLine() +
                           "LOGIN NAME = DEMO\nMAP ROOT F: = FS1\\SYS:LUMAREX\n"
                           "PROGRAM SETUP = F:\\SETUP.EXE\n",
                       PlainServer::kUserPassword);
  user.load("SETUP");
  win::windowsSystem() = win::WindowsSystem{};
  win::ClearPostedTasks();
  win::ProgramManager progman;
  screen_->keys({AltF, KRet, KRet});
  winsetup::SetupState state = winsetup::InitialState();
  EXPECT_EQ(winsetup::RunSetup(state), winsetup::SetupEnd::Installed);
  EXPECT_EQ(state.programDirectory, "F:\\");
  EXPECT_EQ(state.sourceDirectory, "F:\\CLIENTS\\WINDOWS\\");
  for (const std::string& name : frontEnd)
    EXPECT_EQ(ReadHostFile(user.driveC() / "WINDOWS" / name),
              ReadHostFile(server_.sysPath("LUMAREX\\CLIENTS\\WINDOWS\\" + name)))
        << name;
  EXPECT_EQ(win::ProfileString("LXWIN", "Server", "(none)", 100), "FS1");
  EXPECT_EQ(win::ProfileString("windows", "device", "", 100), "Zelko Lumarex,LUMAREX,SERVER");
  EXPECT_EQ(win::ProfileString("devices", "Zelko Lumarex", "", 100), "LUMAREX,SERVER");
  EXPECT_NE(progman.findGroup("Zelko Lumarex"), nullptr);

  // The installed programs carry their stamps, read through the server drive.
  struct Stamped {
    const char* path;
    std::pair<std::string, std::string> texts;
  };
  for (const Stamped& s : {Stamped{"F:\\CLIENTS\\DOS\\LXDOS.EXE", StampTexts(stamp::kLxdosStamp)},
                           Stamped{"F:\\SETUP.EXE", StampTexts(stamp::kSetupStamp)}}) {
    SCOPED_TRACE(s.path);
    stamp::DosScanSource file;
    ASSERT_EQ(file.open(s.path), 0);
    stamp::ScanResult r = stamp::scan(file);
    EXPECT_EQ(r.versionText, s.texts.first);
    EXPECT_EQ(r.copyright, s.texts.second);
    EXPECT_FALSE(r.nlm);
  }
}

}  // namespace
}  // namespace lx::e2e::test
