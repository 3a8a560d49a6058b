/*
 * Fills in the PCX header and run-length codes picture lines. Runs are found within one line only,
 * so each line can be decoded by itself.
 */
#include "faxpic/pcx_writer.h"

#include <algorithm>

namespace lx::faxpic {

namespace {

constexpr uint8_t kRunMark = 0xC0;
constexpr size_t kMaxRun = 63;

}  // namespace

PcxHeader::PcxHeader() {
  bytes_[0] = 10;  // manufacturer
  bytes_[1] = 2;   // version
  bytes_[2] = 1;   // run-length coding
  bytes_[3] = 1;   // bits per pixel
  // The minimum X and Y before this field stay 0, so the maximum is 1727 for 1728 pixels.
  setWord(8, kLinePixels - 1);
  setWord(12, 640);
  setWord(14, 200);
  bytes_[65] = 1;  // colour planes
  setWord(66, kLineBytes);
}

void PcxHeader::setLineCount(uint64_t lines) {
  if (lines == 0) return;
  setWord(10, static_cast<uint16_t>(std::min<uint64_t>(lines - 1, 0xFFFF)));
}

size_t encodePcxLine(std::span<const uint8_t, kLineBytes> line,
                     std::span<uint8_t, kPcxLineMax> out) {
  size_t n = 0;
  for (size_t i = 0; i < kLineBytes;) {
    uint8_t b = line[i];
    // The count has only the six bits below the mark. A white line of 216 bytes FFh becomes runs
    // of 63, 63, 63 and 27, eight bytes in all.
    size_t limit = std::min(kLineBytes - i, kMaxRun);
    size_t count = 1;
    while (count < limit && line[i + count] == b) ++count;
    // A single byte with both top bits set would be read as a count, so C5h is written as C1h C5h.
    if (count == 1 && b < kRunMark) {
      out[n++] = b;
    } else {
      out[n++] = static_cast<uint8_t>(kRunMark + count);
      out[n++] = b;
    }
    i += count;
  }
  return n;
}

}  // namespace lx::faxpic
