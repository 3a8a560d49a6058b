/*
 * Puts the DOS file calls behind the handle and -1 conventions of KERNEL. Paths are converted from
 * ANSI to CP437 before they reach DOS, and a failed result becomes HFILE_ERROR, -1 or nullopt, so
 * callers learn only that a call failed. A handle from LOpenRead or LCreat serves the other handle
 * calls until LClose.
 */
#include "platform/windows/kernel_files.h"

#include <string>

#include "platform/windows/ansi.h"
#include "platform/windows/dos_file.h"
#include "platform/windows/windows_system.h"

namespace lx::win {

namespace {

HFILE handleOf(const dos::DosResult<uint16_t>& r) {
  return r ? static_cast<HFILE>(r.value) : HFILE_ERROR;
}

}  // namespace

HFILE LOpenRead(std::string_view ansiPath) {
  return handleOf(windowsDos().open(ansiToCp437(ansiPath), dos::kAccessRead));
}

HFILE LCreat(std::string_view ansiPath) {
  return handleOf(windowsDos().create(ansiToCp437(ansiPath)));
}

int LRead(HFILE h, std::span<uint8_t> buf) {
  // Stops HFILE_ERROR from a failed open, which the cast below would turn into handle 65535.
  if (h < 0) return -1;
  auto n = windowsDos().read(static_cast<uint16_t>(h), buf);
  return n ? static_cast<int>(n.value) : -1;
}

int LWrite(HFILE h, std::span<const uint8_t> buf) {
  if (h < 0) return -1;
  auto n = windowsDos().write(static_cast<uint16_t>(h), buf);
  return n ? static_cast<int>(n.value) : -1;
}

void LClose(HFILE h) {
  // Closing HFILE_ERROR does nothing.
  if (h >= 0) windowsDos().close(static_cast<uint16_t>(h));
}

std::optional<uint32_t> LSize(HFILE h) {
  if (h < 0) return std::nullopt;
  auto n = windowsDos().fileSize(static_cast<uint16_t>(h));
  return n ? std::optional<uint32_t>(n.value) : std::nullopt;
}

bool FileExists(std::string_view ansiPath) {
  return DosFileExists(ansiToCp437(ansiPath));
}

bool SameFile(std::string_view ansiPathA, std::string_view ansiPathB) {
  return windowsDos().sameFile(ansiToCp437(ansiPathA), ansiToCp437(ansiPathB));
}

}  // namespace lx::win
