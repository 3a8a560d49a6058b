// Feeds the formatter arbitrary formats and argument lists, and the same bytes to the
// markup and splitting routines. Input: byte 0 = FormatWidth, byte 1 = argument count
// (mod 8); per argument a kind byte (odd: text with a length byte, 0x80 bit: nil text,
// even: 4-byte number); the rest is the format.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/dates.h"
#include "shared/format.h"
#include "shared/paths.h"
#include "shared/strings.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size)
      : rest_(reinterpret_cast<const char*>(data), data ? size : 0) {}
  uint8_t byte() {
    if (rest_.empty()) return 0;
    auto b = static_cast<uint8_t>(rest_[0]);
    rest_.remove_prefix(1);
    return b;
  }
  std::string_view take(size_t n) {
    std::string_view r = rest_.substr(0, n);
    rest_.remove_prefix(r.size());
    return r;
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  lx::FormatWidth = in.byte();
  size_t count = in.byte() % 8;
  std::vector<std::string> texts;
  texts.reserve(count);
  std::vector<lx::FormatArg> args;
  for (size_t i = 0; i < count; ++i) {
    uint8_t kind = in.byte();
    if (kind & 0x80) {
      args.emplace_back(static_cast<const char*>(nullptr));
    } else if (kind & 1) {
      texts.emplace_back(in.take(in.byte()));
      args.emplace_back(std::string_view(texts.back()));
    } else {
      uint32_t v = 0;
      for (int k = 0; k < 4; ++k) v = (v << 8) | in.byte();
      args.emplace_back(v);
    }
  }
  lx::SetCharTable(1, "0123456789");
  std::string_view fmt = in.rest();

  check(lx::FormatText(fmt, args).size() <= 255);
  lx::Str05 small;
  lx::FormatStr(small, fmt, args);
  check(small.size() <= 5);

  check(lx::VisibleLength(fmt) <= fmt.size());
  check(lx::CenterStr(fmt, fmt.size()).size() <= 80);
  check(lx::PadVisible(fmt, 40).size() <= 255);
  check(lx::LineOf(fmt, 2).size() <= 255);
  check(lx::JoinPath(fmt, fmt).size() <= 80);
  check(lx::DirOfPath(fmt).size() <= 80);

  uint32_t word = 0;
  for (size_t i = 0; i < 4 && i < fmt.size(); ++i)
    word = (word << 8) | static_cast<uint8_t>(fmt[i]);
  auto date = static_cast<lx::Word>(word);
  check(lx::DateToStr(date, static_cast<lx::Word>(word >> 16)).size() <= 19);
  auto n = static_cast<int32_t>(word % 50000);
  int32_t back = lx::DayNumber(lx::DateOfDayNumber(n));
  check(back == std::clamp<int32_t>(n, 1, 46751));
  return 0;
}
