// faxpic source [target]: one fax page file to a PCX picture.
#include "faxpic/faxpic_console.h"
#include "faxpic/faxpic_run.h"
#include "platform/dos/command_line.h"

int main(int argc, char** argv) {
  auto args = lx::dos::startCommandLine("FAXPIC", argc, argv);
  if (!args) return 1;
  lx::faxpic::FaxpicConsole console;
  return lx::faxpic::runFaxpic(*args, console);
}
