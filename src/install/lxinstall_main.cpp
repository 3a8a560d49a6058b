// lxinstall: the server installer in the terminal. The workstation (LX_WORKSTATION) gives
// the program's DOS path, the disk drives A: and B:, the attached servers and the login;
// the parameter names the source drive.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "install/install_main.h"
#include "install/install_net.h"
#include "platform/dos/dos.h"
#include "platform/dos/workstation.h"
#include "platform/netware/station.h"
#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "platform/terminal/terminal_presentation.h"
#include "shared/cp437.h"
#include "stamp/stamps.h"

LX_VERSION_STAMP(lx::stamp::kInstallStamp);

int main(int argc, char** argv) {
  using namespace lx;
  pc::machine().reset(std::make_unique<pc::RealClock>());
  std::string error;
  auto ws = dos::Workstation::open(dos::Workstation::defaultDirectory(), &error);
  if (!ws) {
    std::fprintf(stderr, "lxinstall: %s\n", error.c_str());
    return 1;
  }
  ws->loadInto(dos::machineDos(), "INSTALL");
  netware::Station* station = netware::processStation(&error);
  if (!station) {
    std::fprintf(stderr, "lxinstall: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& warning : station->warnings())
    std::fprintf(stderr, "lxinstall: %s\n", warning.c_str());
  install::UseShell(&station->shell());
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.push_back(utf8ToCp437(argv[i]));
  std::unique_ptr<term::TerminalPresentation> terminal = term::TerminalPresentation::start();
  if (!terminal) {
    std::fprintf(stderr, "lxinstall: needs a terminal (standard input and output)\n");
    return 1;
  }
  int code = install::RunInstall(parameters);
  terminal.reset();
  return code;
}
