/*
 * Moves a TLD.CFG record between disk and memory and writes its text fields; the setters taking
 * text all come through SetText, which clears the field first so that no byte of a longer old
 * value survives.
 */
#include "install/tld_config.h"

#include <algorithm>
#include <cstring>

#include "install/line_files.h"
#include "shared/strings.h"

namespace lx::install {

namespace {
constexpr size_t kDriverNameLength = 20;
}

void TldConfig::SetText(size_t at, size_t fieldSize, std::string_view s) {
  std::fill_n(data() + at, fieldSize, uint8_t{0});
  setZstr(at, fieldSize, s);
}

void TldConfig::SetDriverName(std::string_view name) {
  // Cutting before trimming also drops a blank left in 20th place; the field's 21st byte stays
  // free for the terminator.
  SetText(kDriverName, kDriverNameSize, TrimRight(name.substr(0, kDriverNameLength)));
}

bool ReadTldConfig(std::string_view path, TldConfig& config) {
  std::optional<std::string> content = ReadWholeFile(path);
  if (!content) return false;
  TldConfig read;
  read.copyFrom(reinterpret_cast<const uint8_t*>(content->data()), content->size());
  config = read;
  return true;
}

bool WriteTldConfig(std::string_view path, const TldConfig& config) {
  return WriteWholeFile(
      path, std::string_view(reinterpret_cast<const char*>(config.data()), TldConfig::kSize));
}

}  // namespace lx::install
