// lxsetup in a real terminal: the start dialog appears (a second lxsetup ends at once),
// Alt+A ticks the automatic
// loading, Enter installs, the closing dialog's OK ends the program with the terminal
// restored, and the files and WIN.INI are on the workstation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tests/support/shell_command.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that the CR LF line ends can be compared. A file that can't be opened
// gives an empty string, which then fails the comparison.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LxsetupInTmux, InstallsFromTheServerDrive) {
  if (!lx::test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  lx::test::TmuxSession tmux("lx-lxsetup-test");
  fs::path ws = tmux.dir() / "ws", srv = tmux.dir() / "srv";
  fs::create_directories(srv / "CLIENTS" / "WINDOWS");
  // Each file is filled with the third letter of its name, so that a mixed-up copy would show:
  // LAPI.DLL holds 20000 times P.
  for (const char* name : {"UNIDRV.HLP", "LUMAREX.DRV", "UNIDRV.DLL", "LXWIN.EXE", "LXVIEW.EXE",
                           "NWCALLS.DLL", "NWIPXSPX.DLL", "LXWIN.HLP", "LAPI.DLL"})
    std::ofstream(srv / "CLIENTS" / "WINDOWS" / name) << std::string(20000, name[2]);
  // The server name given here has to turn up in WIN.INI at the end.
  std::ofstream(srv / "SETUP.INF") << "\xFE INSTALL started\r\nSERVER=FS7\r\n";
  fs::create_directories(ws);
  // Maps drive F: to the server directory, from where the setup takes its files.
  std::ofstream(ws / "NET.CFG") << "DRIVE F: = " << srv.string() << "\nPROGRAM SETUP = F:\\SETUP.EXE\n";
  // The terminal settings are saved before the program runs and compared afterwards. The final
  // sleep keeps the session open so that the last output can still be read.
  tmux.start(80, 25,
             "s=$(stty -g); env LANG=C.UTF-8 TERM=tmux-256color LX_WORKSTATION=" + ws.string() + " " +
                 LX_BIN_DIR + "/lxsetup; echo lxsetup-exit $?; [ \"$(stty -g)\" = \"$s\" ] && "
                 "echo tty-restored; sleep 60");
  // This wait also makes sure that the first setup is running before the second is started.
  ASSERT_TRUE(tmux.waitFor("Guten Tag!")) << tmux.screen();
  EXPECT_TRUE(tmux.shows("[ ] Frontend automatisch laden")) << tmux.screen();
  // A second setup on the workstation ends at once.
  EXPECT_EQ(lx::test::commandOutput("env LX_WORKSTATION=" + ws.string() + " " + LX_BIN_DIR +
                                    "/lxsetup </dev/null 2>&1; echo rc=$?"),
            "lxsetup: the setup is already running on this workstation\nrc=0\n");
  tmux.tmux("send-keys M-a");
  // Waiting for the tick shows that Alt+A has been handled before Enter starts the installation.
  ASSERT_TRUE(tmux.waitFor("[X] Frontend automatisch laden")) << tmux.screen();
  tmux.tmux("send-keys Enter");
  ASSERT_TRUE(tmux.waitFor("Installation abgeschlossen")) << tmux.screen();
  EXPECT_TRUE(tmux.shows("ordnungsgemäß")) << tmux.screen();
  tmux.tmux("send-keys Enter");
  ASSERT_TRUE(tmux.waitFor("lxsetup-exit 0")) << tmux.screen();
  EXPECT_TRUE(tmux.waitFor("tty-restored")) << tmux.screen();
  EXPECT_EQ(readAll(ws / "C" / "WINDOWS" / "LAPI.DLL"), std::string(20000, 'P'));
  std::string ini = readAll(ws / "C" / "WINDOWS" / "WIN.INI");
  // The load line results from the ticked box.
  EXPECT_NE(ini.find("load=lxwin.exe\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Server=FS7\r\n"), std::string::npos) << ini;
  EXPECT_TRUE(fs::exists(ws / "C" / "WINDOWS" / "ZELKOLUM.GRP"));
}

}  // namespace
