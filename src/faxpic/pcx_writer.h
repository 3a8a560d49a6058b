// The monochrome PCX picture that a fax page becomes: the 128-byte header and the
// run-length coding of one 216-byte line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "faxpic/mh_line.h"
#include "shared/byte_record.h"

namespace lx::faxpic {

// The 128-byte file header (little-endian fields).
class PcxHeader {
 public:
  static constexpr size_t kSize = 128;

  // A header for 1728-pixel lines of one bit, its line count still 0.
  PcxHeader();

  uint16_t maxY() const { return word(10); }
  // Records the number of lines written: maximum Y becomes lines - 1 (kept at 0 for no
  // line, and at 65535 for more lines than the field can count).
  void setLineCount(uint64_t lines);

  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

 private:
  uint16_t word(size_t at) const { return loadLe16(&bytes_[at]); }
  void setWord(size_t at, uint16_t v) { storeLe16(&bytes_[at], v); }

  std::array<uint8_t, kSize> bytes_{};
};
static_assert(sizeof(PcxHeader) == PcxHeader::kSize);

// Longest coding of one line: every byte as a pair.
inline constexpr size_t kPcxLineMax = 2 * kLineBytes;

// Run-length codes one line into `out`; returns the bytes written. A run of 2 to 63 equal
// bytes, or a single byte of C0h or above, becomes C0h + count followed by the byte.
size_t encodePcxLine(std::span<const uint8_t, kLineBytes> line,
                     std::span<uint8_t, kPcxLineMax> out);

}  // namespace lx::faxpic
