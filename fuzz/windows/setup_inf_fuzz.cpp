// The install log reader of the setup and its load-line edit: any bytes give a server
// name without blanks, line ends or comments, and a load line that names the front end
// once, at its end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "winsetup/setup_inf.h"
#include "winsetup/win_ini_steps.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string name = lx::winsetup::ServerNameFromLog(text);
  check(name.find_first_of(" ;\n") == std::string::npos);
  std::string load = lx::winsetup::LoadValueWithFrontEnd(text);
  check(load.size() >= 9 && load.compare(load.size() - 9, 9, "lxwin.exe") == 0);
  check(load.find("lxwin.exe") == load.size() - 9);
  return 0;
}
