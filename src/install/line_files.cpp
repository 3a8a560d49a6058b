/*
 * Reads, replaces and extends whole files through handle-based DOS services, and tells files from
 * directories by their attributes. Failures come back as false or as no value, and the handles
 * opened here are closed on those paths too.
 */
#include "install/line_files.h"

#include "shared/streams.h"

namespace lx::install {

namespace {

constexpr uint8_t kDirectoryAttr = 0x10;
constexpr uint16_t kChunk = 4096;

// Splits the data because one call takes a 16-bit count: 10000 bytes go out as 4096, 4096 and
// 1808. A short write without an error code, as on a full disk, also counts as failure.
bool WriteAll(uint16_t handle, std::string_view bytes) {
  while (!bytes.empty()) {
    auto n = static_cast<uint16_t>(std::min<size_t>(bytes.size(), kChunk));
    uint16_t written = 0;
    if (DateiBeschreiben(handle, bytes.data(), n, written) != 0 || written != n) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

}  // namespace

bool DirectoryExists(std::string_view path) {
  uint8_t attr = 0;
  return DateiGetAttr(path, attr) == 0 && (attr & kDirectoryAttr) != 0;
}

bool FileExists(std::string_view path) {
  uint8_t attr = 0;
  return DateiGetAttr(path, attr) == 0 && (attr & kDirectoryAttr) == 0;
}

// An empty file gives an empty string; a read error partway discards what was read and gives no
// value.
std::optional<std::string> ReadWholeFile(std::string_view path) {
  uint16_t handle = 0;
  if (DateiOeffnen(path, ROFM, handle) != 0) return std::nullopt;
  std::string content;
  char buffer[kChunk];
  for (;;) {
    uint16_t got = 0;
    if (DateiLesen(handle, buffer, kChunk, got) != 0) {
      DateiSchliessen(handle);
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(buffer, got);
  }
  DateiSchliessen(handle);
  return content;
}

bool WriteWholeFile(std::string_view path, std::string_view bytes) {
  uint8_t attr = 0;
  bool existed = DateiGetAttr(path, attr) == 0;
  // DOS refuses to create over a read-only file, so the attributes are cleared first and set again
  // after the close.
  if (existed && attr != 0) DateiSetAttr(path, 0);
  uint16_t handle = 0;
  if (Dateierstellen(path, 0, handle) != 0) return false;
  bool ok = WriteAll(handle, bytes);
  // The close stands first in the expression so that it also runs after a failed write.
  ok = DateiSchliessen(handle) == 0 && ok;
  if (existed && attr != 0) DateiSetAttr(path, attr);
  return ok;
}

bool AppendToFile(std::string_view path, std::string_view bytes) {
  uint16_t handle = 0;
  if (DateiOeffnen(path, WOFM, handle) != 0) return false;
  uint32_t end = 0;
  bool ok = DateiZeigerSetzen(handle, 0, SeekOfsEnde, end) == 0 && WriteAll(handle, bytes);
  return DateiSchliessen(handle) == 0 && ok;
}

}  // namespace lx::install
