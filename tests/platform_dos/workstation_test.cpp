/*
 * Checks a workstation directory from its first creation to a loaded Dos object.
 * Workstation::open() prepares the tree with its NET.CFG, parseNetCfg() turns the text into
 * settings and warnings, and loadInto() applies them to a Dos for one named program. A bad line
 * costs a warning and not the rest of the file.
 */
#include "platform/dos/workstation.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/platform_dos/temp_tree.h"

namespace lx::dos {
namespace {

using testing::TempTree;

TEST(Workstation, FirstUseCreatesTheTreeAndLoadsDriveC) {
  TempTree tree;
  std::string error;
  auto ws = Workstation::open(tree.path("ws"), &error);
  ASSERT_TRUE(ws) << error;
  EXPECT_TRUE(tree.exists("ws/NET.CFG"));
  EXPECT_TRUE(tree.exists("ws/C/WINDOWS"));
  EXPECT_TRUE(tree.exists("ws/SHELL"));
  EXPECT_TRUE(ws->config().warnings.empty());
  tree.write("ws/C/AUTOEXEC.BAT", "@ECHO OFF");
  Dos dos;
  ws->loadInto(dos, "lxdos");
  EXPECT_EQ(dos.programPath(), "C:\\LUMAREX\\LXDOS.EXE");
  EXPECT_EQ(dos.currentDrive(), 2);
  EXPECT_EQ(dos.getAttributes("C:\\AUTOEXEC.BAT").value, kAttrArchive);
  EXPECT_EQ(dos.getAttributes("C:\\WINDOWS").value, kAttrDirectory);

  // open() fills in what is missing; running it again must not overwrite the user's settings.
  tree.write("ws/NET.CFG", "x");
  ws = Workstation::open(tree.path("ws"));
  EXPECT_EQ(tree.read("ws/NET.CFG"), "x");  // an existing file is kept
}

TEST(Workstation, NetCfgSettingsAndWarnings) {
  auto cfg = parseNetCfg(
      "SERVER = fs1 127.0.0.1:4510 ; the fax server\r\n"
      "server=FS2\n"
      "Preferred Server = fs2\n"
      "LOGIN NAME = supervisor\n"
      "MACHINE NAME = ws-17 with a very long name\n"
      "MAP F: = FS1\\SYS:LUMAREX\n"
      "MAP ROOT G: = SYS:LUMAREX\\SPOOL\n"
      "DRIVE A: = disks/disk1\n"
      "DRIVE B: = /abs/disk2\n"
      "PROGRAM lxinstall = A:\\INSTALL.EXE\n"
      "SET temp = C:\\TEMP\n"
      "MAP 1: = SYS:X\n"
      "MAP H: = C:\\X\n"
      "COLOUR = RED\n"
      "no equals sign\n",
      "/base");
  // The keyword ignores case, and a server may be given without an address.
  ASSERT_EQ(cfg.servers.size(), 2u);
  EXPECT_EQ(cfg.servers[0].name, "FS1");
  EXPECT_EQ(cfg.servers[0].address, "127.0.0.1:4510");
  EXPECT_EQ(cfg.preferredServer, "FS2");
  EXPECT_EQ(cfg.loginName, "SUPERVISOR");
  // Machine names are cut to 15 characters.
  EXPECT_EQ(cfg.machineName, "WS-17 WITH A VE");
  ASSERT_EQ(cfg.drives.size(), 4u);
  EXPECT_EQ(cfg.drives[0].drive, 5);
  EXPECT_EQ(cfg.drives[0].mapping.volume, "SYS");
  // A plain MAP only starts in LUMAREX, so it goes to startParts; MAP ROOT makes the directory the
  // drive's root and fills rootParts.
  EXPECT_EQ(cfg.drives[0].mapping.startParts, std::vector<std::string>{"LUMAREX"});
  EXPECT_EQ(cfg.drives[1].mapping.rootParts, (std::vector<std::string>{"LUMAREX", "SPOOL"}));
  // Relative host directories are taken from the base directory, absolute ones are kept.
  EXPECT_EQ(cfg.drives[2].mapping.hostRoot, "/base/disks/disk1");
  EXPECT_EQ(cfg.drives[3].mapping.hostRoot, "/abs/disk2");
  EXPECT_EQ(cfg.programs.at(0).second, "A:\\INSTALL.EXE");
  EXPECT_EQ(cfg.environment.at(0).first, "TEMP");
  // The last four lines, 12 to 15, are the bad ones; warnings keep their order and count lines
  // from 1.
  ASSERT_EQ(cfg.warnings.size(), 4u);
  EXPECT_EQ(cfg.warnings[0], "line 12: bad drive letter");
  EXPECT_EQ(cfg.warnings[3], "line 15: no '='");
}

TEST(Workstation, LoadedDrivesResolve) {
  TempTree tree;
  tree.mkdir("ws/disks/disk1");
  tree.write("ws/disks/disk1/install.exe", "MZ");
  auto ws = Workstation::open(tree.path("ws"));
  ASSERT_TRUE(ws);
  // Written after open(), so loadInto() has to read the file again. The last three settings are
  // invalid: each adds a warning and leaves the earlier good value in force.
  tree.write("ws/NET.CFG",
             "DRIVE A: = disks/disk1\nPROGRAM LXINSTALL = A:\\INSTALL.EXE\nSET LXTEST = 1\n"
             "MAP F: = FS1\\SYS:\nMACHINE NAME = WS01\nCOUNTRY = 1\nDOS VERSION = 3.30\n"
             "SHARE = yes\nCOUNTRY = 70000\nDOS VERSION = x\nSHARE = maybe\n");
  Dos dos;
  ws->loadInto(dos, "LXINSTALL");
  EXPECT_EQ(dos.programPath(), "A:\\INSTALL.EXE");
  EXPECT_EQ(dos.getAttributes("A:\\INSTALL.EXE").value, kAttrArchive);
  EXPECT_EQ(dos.environment("LXTEST").value_or(""), "1");
  EXPECT_EQ(dos.machineName().value, "WS01");
  EXPECT_EQ(dos.countryCode(), 1);
  EXPECT_EQ(dos.version().major, 3);
  EXPECT_EQ(dos.version().minor, 30);
  EXPECT_TRUE(dos.sharePresent());
  EXPECT_EQ(ws->config().warnings.size(), 3u);
  // Drives count from 1 here: 1 is A: on the host, 6 is F: on a server, and 26 is Z:, which is not
  // mapped.
  EXPECT_FALSE(dos.driveIsRemote(1).value);
  EXPECT_TRUE(dos.driveIsRemote(6).value);
  EXPECT_EQ(dos.driveIsRemote(26).error, kErrInvalidDrive);
}

TEST(Workstation, TransportTimeIsOneTo3276Ticks) {
  auto cfg = parseNetCfg("TRANSPORT TIME = 12\n", "/base");
  EXPECT_EQ(cfg.transportTicks, 12);
  EXPECT_TRUE(cfg.warnings.empty());
  // Just outside both ends of the range, trailing text and no value at all: each leaves the
  // setting unset.
  for (const char* bad : {"0", "3277", "5 ticks", ""}) {
    cfg = parseNetCfg(std::string("TRANSPORT TIME = ") + bad + "\n", "/base");
    EXPECT_FALSE(cfg.transportTicks) << bad;
    EXPECT_EQ(cfg.warnings.size(), 1u) << bad;
  }
}

TEST(Workstation, AnyContentParsesWithoutFault) {
  // The fixed seed lets a failing text be produced again.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string text(rng() % 3000, '\0');
    // Characters come from the file's own syntax, about one in eight garbled, so that many lines
    // get past the first checks.
    for (auto& c : text)
      c = static_cast<char>("MAP ROOT F:=\\SYS:\n;#"[rng() % 20] ^ (rng() % 8 == 0 ? rng() : 0));
    auto cfg = parseNetCfg(text, "/base");
    // Whatever the text, an accepted drive must be a valid index from 0 to 25.
    for (const auto& d : cfg.drives) EXPECT_LT(d.drive, 26);
  }
}

}  // namespace
}  // namespace lx::dos
