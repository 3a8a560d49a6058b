// The WIN.INI reader and the Program Manager command parser: any bytes must parse, every
// lookup must answer within the buffer, and an edit must keep the text a profile text
// that reads back what was written.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/windows/ini_text.h"
#include "platform/windows/progman_commands.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  lx::win::ParseProgmanCommands(text);

  lx::win::IniText ini(text);
  constexpr std::array<std::string_view, 4> kSections = {"windows", "LXWIN", "Zelko Lumarex,SERVER", "x"};
  for (std::string_view s : kSections) {
    if (auto keys = ini.keys(s))
      for (const std::string& k : *keys) check(ini.value(s, k).has_value());
    (void)ini.value(s, "load");
  }
  ini.set("windows", "load", "lxwin.exe");
  ini.set("Fuzz Section", "Key", "value");
  ini.removeKey("LXWIN", "APIName");
  ini.removeSection("LUMAREX");
  lx::win::IniText again(ini.text());
  check(again.value("windows", "load") == std::optional<std::string>("lxwin.exe"));
  check(again.value("fuzz section", "KEY") == std::optional<std::string>("value"));
  check(!again.hasSection("LUMAREX"));
  return 0;
}
