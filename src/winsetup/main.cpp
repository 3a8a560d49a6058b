// lxsetup: installs the Windows front end on the workstation. It runs as the program
// named by NET.CFG's PROGRAM SETUP line (normally on the server's drive, beside
// SETUP.INF); the Windows directory is the workstation's C:\WINDOWS, where Program
// Manager's groups live.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/workstation.h"
#include "platform/netware/station.h"
#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "platform/terminal/terminal_presentation.h"
#include "platform/windows/instance_lock.h"
#include "platform/windows/program_manager.h"
#include "platform/windows/windows_system.h"
#include "stamp/stamps.h"
#include "winsetup/setup.h"
#include "winsetup/setup_texts.h"

LX_VERSION_STAMP(lx::stamp::kSetupStamp);

namespace {

bool needsNetwork(const lx::dos::WorkstationConfig& config) {
  if (!config.servers.empty()) return true;
  for (const lx::dos::WorkstationDrive& d : config.drives)
    if (d.mapping.network()) return true;
  return false;
}

}  // namespace

int main() {
  using namespace lx;
  pc::machine().reset(std::make_unique<pc::RealClock>());
  std::string error;
  auto ws = dos::Workstation::open(dos::Workstation::defaultDirectory(), &error);
  if (!ws) {
    std::fprintf(stderr, "lxsetup: %s\n", error.c_str());
    return 1;
  }
  dos::Dos& d = dos::machineDos();
  ws->loadInto(d, "SETUP");
  // Windows is installed on the workstation: its directory exists on drive C:.
  std::string windowsDir = win::WindowsDosDirectory();
  d.makeDirectory(windowsDir);
  auto windowsHost = d.hostPath(windowsDir);
  if (!windowsHost) {
    std::fprintf(stderr, "lxsetup: the Windows directory %s cannot be reached\n", windowsDir.c_str());
    return 1;
  }
  auto instance = win::InstanceLock::acquire(windowsHost.value, std::string(winsetup::kApplicationName), &error);
  if (!instance) {
    if (!error.empty()) std::fprintf(stderr, "lxsetup: %s\n", error.c_str());
    else std::fprintf(stderr, "lxsetup: the setup is already running on this workstation\n");
    return error.empty() ? 0 : 1;
  }
  // NetWare drives of NET.CFG resolve once the shell is attached; a workstation with
  // local drives only needs no server.
  if (needsNetwork(ws->config())) {
    netware::Station* station = netware::processStation(&error);
    if (!station) std::fprintf(stderr, "lxsetup: %s\n", error.c_str());
    else
      for (const std::string& warning : station->warnings()) std::fprintf(stderr, "lxsetup: %s\n", warning.c_str());
  }
  std::unique_ptr<term::TerminalPresentation> terminal = term::TerminalPresentation::start();
  if (!terminal) {
    std::fprintf(stderr, "lxsetup: needs a terminal (standard input and output)\n");
    return 1;
  }
  win::ProgramManager progman;
  winsetup::SetupState state = winsetup::InitialState();
  winsetup::RunSetup(state);
  terminal.reset();
  return 0;
}
