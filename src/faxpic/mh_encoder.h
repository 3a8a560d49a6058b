// Line encoder for Modified Huffman (one-dimensional) fax data: the counterpart of the
// line decoder, on the same code tables.
#pragma once

#include <cstdint>
#include <vector>

#include "faxpic/mh_codes.h"
#include "faxpic/mh_line.h"

namespace lx::faxpic {

class MhEncoder {
 public:
  // Appends an end-of-line code (a page starts with one and ends with six).
  void addEol() { put(kMhEol); }
  // Appends one line in picture form (leftmost pixel in bit 7, a set bit white) as
  // alternating white and black runs starting with white, then an end-of-line code.
  void addLine(const MhLine& picture);
  // The coded bytes so far, the last byte filled with 0 bits; the encoder starts anew.
  std::vector<uint8_t> finish();

 private:
  void put(const MhCode& code);
  void putRun(MhColour colour, int run);

  std::vector<uint8_t> out_;
  uint32_t pending_ = 0;  // bits not yet in out_, right-aligned
  int pendingBits_ = 0;
};

}  // namespace lx::faxpic
