// lxdos: the fax front end in the terminal. The command line is the configuration text
// ("SERVER=NAME"); the workstation (LX_WORKSTATION) gives the program's DOS path, the
// attached servers, the login and the free EMS and XMS memory.
#include <cstdio>
#include <memory>
#include <string>

#include "frontend/api/connection.h"
#include "frontend/api/server_lookup.h"
#include "frontend/core/front_end.h"
#include "frontend/core/program.h"
#include "platform/dos/dos.h"
#include "platform/dos/workstation.h"
#include "platform/memory/ems.h"
#include "platform/memory/xms.h"
#include "platform/netware/station.h"
#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "platform/terminal/terminal_presentation.h"
#include "shared/cp437.h"
#include "stamp/stamps.h"

LX_VERSION_STAMP(lx::stamp::kLxdosStamp);

namespace {

using namespace lx;

// Joins the arguments with single blanks, since the front end expects one text and not separate
// words; without arguments the text is empty.
std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  // Converted before it is cut, so the limit counts CP437 characters and cannot split a UTF-8
  // sequence.
  return utf8ToCp437(tail).substr(0, core::kParameterMax);
}

}  // namespace

int main(int argc, char** argv) {
  pc::machine().reset(std::make_unique<pc::RealClock>());
  std::string error;
  auto ws = dos::Workstation::open(dos::Workstation::defaultDirectory(), &error);
  if (!ws) {
    std::fprintf(stderr, "lxdos: %s\n", error.c_str());
    return 1;
  }
  // The DOS state must be filled before StartOverlay runs and before programPath() is asked for
  // below.
  ws->loadInto(dos::machineDos(), "LXDOS");
  dos::WorkstationConfig config = ws->config();
  // EMS is set up in pages and the configuration gives kilobytes: with the usual 16 KB page, 1024
  // KB become 64 pages. A missing value counts as 0, as it does for XMS.
  memory::machineEms().configure(
      static_cast<uint16_t>(config.emsKb.value_or(0) * 1024 / memory::kEmsPageSize));
  memory::machineXms().configure(static_cast<uint16_t>(config.xmsKb.value_or(0)));
  netware::Station* station = netware::processStation(&error);
  if (!station) {
    std::fprintf(stderr, "lxdos: %s\n", error.c_str());
    return 1;
  }
  // Warnings are only reported; the start goes on.
  for (const std::string& warning : station->warnings())
    std::fprintf(stderr, "lxdos: %s\n", warning.c_str());
  // The request layer gets pointers to parts of the station, so both are installed before the
  // front end runs and the station has to stay alive as long as they are used.
  api::installIpxDriver(&station->ipx());
  api::installNetWareShell(&station->shell());
  core::program().commandLine = CommandTail(argc, argv);
  // Tried before the terminal presentation starts, so the message still goes to the plain error
  // output.
  if (!core::StartOverlay()) {
    std::fprintf(stderr,
                 "\nlxdos: the program file %s is not on the workstation's drives; map the "
                 "folder of lxdos (DRIVE L: = DIR) and name it (PROGRAM LXDOS = L:\\LXDOS) "
                 "in %s\n",
                 cp437ToUtf8(dos::machineDos().programPath()).c_str(), ws->netCfgPath().c_str());
    return 0;
  }
  std::unique_ptr<term::TerminalPresentation> terminal = term::TerminalPresentation::start();
  if (!terminal) {
    std::fprintf(stderr, "lxdos: needs a terminal (standard input and output)\n");
    return 1;
  }
  int code = core::RunFrontEnd();
  // The presentation has to live through RunFrontEnd; it is ended here, with the exit code already
  // kept in `code`.
  terminal.reset();
  return code;
}
