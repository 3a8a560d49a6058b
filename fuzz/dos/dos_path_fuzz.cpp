// DOS path parser and resolver: any byte string given as a DOS path (and as NET.CFG
// text) must give a result or a DOS error, never name a host path outside its drive and
// never create anything outside it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/workstation.h"

namespace {

using namespace lx::dos;

struct Machine {
  std::string top;
  std::string driveC;
  Dos dos;

  Machine() {
    std::string templ = (std::filesystem::temp_directory_path() / "lxfuzz-XXXXXX").string();
    top = ::mkdtemp(templ.data()) ? templ : "";
    driveC = top + "/c";
    std::filesystem::create_directories(driveC + "/SUB/DEEP");
    std::filesystem::create_directories(top + "/outside");
    std::error_code ec;
    std::filesystem::create_directory_symlink(top + "/outside", driveC + "/OUT", ec);
    std::filesystem::create_directory_symlink(driveC + "/SUB", driveC + "/IN", ec);
    dos.mapDrive(2, DriveMapping::host(driveC));
    dos.setVolumeResolver([this](std::string_view, std::string_view volume) {
      if (volume == "SYS") return DosResult<std::string>(driveC + "/SUB");
      return DosResult<std::string>::fail(kErrPathNotFound);
    });
  }
  ~Machine() {
    std::error_code ec;
    std::filesystem::remove_all(top, ec);
  }
};

Machine& machine() {
  static Machine m;
  return m;
}

bool inside(const std::string& root, const std::string& path) {
  auto real = realRoot(root);
  if (!real) return false;
  std::filesystem::path p = std::filesystem::weakly_canonical(path);
  std::string s = p.string();
  return s == real.value || s.starts_with(real.value + "/");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Machine& m = machine();
  auto parsed = parseDosPath(text);
  if (parsed) (void)foldComponents({}, parsed.value.parts, true);
  auto full = m.dos.fullPath(text);
  if (full && full.value.size() > 2 * kMaxDosPath + 16) std::abort();
  auto host = m.dos.hostPath(text);
  if (host && !inside(m.driveC, host.value)) std::abort();
  SearchRecord rec;
  for (uint16_t e = m.dos.findFirst(text, 0x37, rec), n = 0; e == 0 && n < 8; ++n)
    e = m.dos.findNext(rec);
  (void)m.dos.getAttributes(text);
  // Writing services under the same names: whatever they create stays on drive C:.
  if (auto h = m.dos.create(text)) m.dos.close(h.value);
  (void)m.dos.makeDirectory(text);
  (void)m.dos.rename(text, "C:\\SUB\\R");
  (void)m.dos.changeDirectory(text);
  if (std::filesystem::directory_iterator(m.top + "/outside") !=
      std::filesystem::directory_iterator())
    std::abort();
  (void)normalizeDosName(text, true);
  (void)dosNameOfHostEntry(text);
  (void)parseNetCfg(text, m.top);
  return 0;
}
