#include "platform/windows/dos_file.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/windows/windows_system.h"

namespace lx::win {

std::optional<std::string> ReadDosFile(const std::string& dosPath) {
  dos::Dos& d = windowsDos();
  auto h = d.open(dosPath, dos::kAccessRead);
  if (!h) return std::nullopt;
  std::string out;
  std::vector<uint8_t> block(4096);
  for (;;) {
    auto n = d.read(h.value, block);
    if (!n || n.value == 0) break;
    out.append(reinterpret_cast<const char*>(block.data()), n.value);
  }
  d.close(h.value);
  return out;
}

bool WriteDosFile(const std::string& dosPath, const std::string& bytes) {
  dos::Dos& d = windowsDos();
  auto h = d.create(dosPath);
  if (!h) return false;
  std::span<const uint8_t> rest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  bool ok = true;
  while (ok && !rest.empty()) {
    auto n = d.write(h.value, rest.first(std::min<size_t>(rest.size(), 32768)));
    ok = n && n.value > 0;
    if (ok) rest = rest.subspan(n.value);
  }
  return d.close(h.value) == 0 && ok;
}

bool DosFileExists(const std::string& dosPath) {
  auto attr = windowsDos().getAttributes(dosPath);
  return attr && (attr.value & dos::kAttrDirectory) == 0;
}

}  // namespace lx::win
