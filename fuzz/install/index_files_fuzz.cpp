// The index file parsers on arbitrary disk bytes: every line is within 255 characters,
// an entry's source is one upper-case word, its mode a known value and its attributes
// the four option bits; the driver and interface lists keep their length limits.
#include <cstdlib>
#include <string_view>

#include "install/index_files.h"

namespace {

using namespace lx::install;

void check(bool ok) {
  if (!ok) std::abort();
}

void checkEntry(std::string_view line, bool withTarget) {
  auto e = ParseIndexEntry(line, withTarget);
  if (!e) {
    check(line.find_first_not_of(' ') == std::string_view::npos);
    return;
  }
  std::string_view source = e->source;
  check(!source.empty() && source.find(' ') == std::string_view::npos);
  for (char c : source) check(c < 'a' || c > 'z');
  check(std::string_view(e->target).find(' ') == std::string_view::npos);
  check(withTarget || e->target.empty());
  check(e->copyMode <= kModeVersion);
  check((e->attributes & ~(kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto lines = SplitIndexLines(text);
  for (const auto& line : lines) {
    check(line.size() <= kIndexLineLength);
    check(line.find_first_of("\r\n\x1A") == std::string::npos);
    checkEntry(line, true);
    checkEntry(line, false);
  }
  if (lines.size() >= 4) {
    IndexHeader h = ParseIndexHeader(lines[2], lines[3]);
    check(h.totalBytes % 1024 == 0 || h.totalBytes == 0xFFFFFFFFu);
  }
  const auto drivers = ParseDriverList(text);
  check(drivers.size() <= kMaxListLines);
  for (const auto& d : drivers) check(d.name.size() <= 40 && d.directory.size() <= 10);
  const auto ports = ParseAioList(text);
  check(ports.size() <= kMaxListLines);
  if (auto format = ParseFormatInf(text)) check(*format <= 9);
  return 0;
}
