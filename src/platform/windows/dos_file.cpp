/*
 * Reads and writes whole files through the handles of the DOS that windowsDos() gives. Reading
 * gathers blocks until a read returns no bytes. Writing creates a new file directly, but sends the
 * contents for an existing one to a work file, which then takes over the old name and attributes.
 */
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
    if (!n) {
      d.close(h.value);
      return std::nullopt;  // part of a file is not the file
    }
    if (n.value == 0) break;
    out.append(reinterpret_cast<const char*>(block.data()), n.value);
  }
  d.close(h.value);
  return out;
}

namespace {

bool writeWhole(dos::Dos& d, const std::string& dosPath, const std::string& bytes) {
  auto h = d.create(dosPath);
  if (!h) return false;
  std::span<const uint8_t> rest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  bool ok = true;
  while (ok && !rest.empty()) {
    // Each write asks for at most 32768 bytes, and `rest` advances by what was really written, so
    // a short write simply continues.
    auto n = d.write(h.value, rest.first(std::min<size_t>(rest.size(), 32768)));
    // A write of 0 bytes counts as failure; otherwise the loop would never end.
    ok = n && n.value > 0;
    if (ok) rest = rest.subspan(n.value);
  }
  return d.close(h.value) == 0 && ok;
}

// The work file beside `dosPath`: the same name with the extension $$$.
std::string workPath(const std::string& dosPath) {
  // The dot is searched only after the last backslash or colon, so a dot in a directory name is
  // not taken for the extension: C:\A.B\FILE gives C:\A.B\FILE.$$$.
  size_t name = dosPath.find_last_of("\\:");
  name = name == std::string::npos ? 0 : name + 1;
  size_t dot = dosPath.find('.', name);
  return dosPath.substr(0, dot == std::string::npos ? dosPath.size() : dot) + ".$$$";
}

}  // namespace

bool WriteDosFile(const std::string& dosPath, const std::string& bytes) {
  dos::Dos& d = windowsDos();
  auto attr = d.getAttributes(dosPath);
  if (!attr) return writeWhole(d, dosPath, bytes);
  // An existing file is replaced only once its new contents are written in full.
  const std::string work = workPath(dosPath);
  // The old file is deleted only after the work file is complete and closed, which frees the name
  // for the rename.
  if (!writeWhole(d, work, bytes) || d.deleteFile(dosPath) != 0) {
    d.deleteFile(work);
    return false;
  }
  if (d.rename(work, dosPath) != 0) return false;
  d.setAttributes(dosPath, attr.value);
  return true;
}

bool DosFileExists(const std::string& dosPath) {
  auto attr = windowsDos().getAttributes(dosPath);
  return attr && (attr.value & dos::kAttrDirectory) == 0;
}

}  // namespace lx::win
