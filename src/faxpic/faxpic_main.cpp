// faxpic source [target]: one fax page file to a PCX picture.
#include <string>
#include <vector>

#include "faxpic/faxpic_console.h"
#include "faxpic/faxpic_run.h"
#include "platform/dos/dos.h"
#include "platform/dos/workstation.h"
#include "shared/cp437.h"

int main(int argc, char** argv) {
  lx::dos::Dos& dos = lx::dos::machineDos();
  std::string error;
  auto ws = lx::dos::Workstation::open(lx::dos::Workstation::defaultDirectory(), &error);
  if (!ws) {
    std::string text = "faxpic: no workstation environment: " + error + "\n";
    dos.write(2, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    return 1;
  }
  ws->loadInto(dos, "FAXPIC");
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(lx::utf8ToCp437(argv[i]));
  lx::faxpic::FaxpicConsole console(dos);
  return lx::faxpic::runFaxpic(args, console);
}
