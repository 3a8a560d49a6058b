// Direct lookup of the MH code word at the top of a 16-bit window. The white and black
// code sets are each free of prefixes, so at most one make-up or terminating code of a
// colour matches a window: the lookup gives the same first match as comparing the window
// with the code tables in order.
#pragma once

#include <cstdint>

#include "faxpic/mh_codes.h"

namespace lx::faxpic {

// A matched code word; bits == 0 means no match.
struct MhMatch {
  uint16_t run = 0;
  uint8_t bits = 0;
  bool makeup = false;
};

// Linear comparison with the code tables in their order (the reference search).
MhMatch findMakeupLinear(MhColour colour, uint16_t window);
MhMatch findTerminatingLinear(MhColour colour, uint16_t window);

// Table lookup on the window's top bits.
class MhLookup {
 public:
  static const MhLookup& instance();

  // The make-up or terminating code at the top of the window, or no match.
  MhMatch find(MhColour colour, uint16_t window) const {
    uint16_t e = colour == MhColour::White ? white_[window >> (16 - kWhiteIndexBits)]
                                           : black_[window >> (16 - kBlackIndexBits)];
    return {static_cast<uint16_t>(e & 0x07FF), static_cast<uint8_t>(e >> 12),
            (e & kMakeupFlag) != 0};
  }
  MhMatch makeup(MhColour colour, uint16_t window) const {
    MhMatch m = find(colour, window);
    return m.makeup ? m : MhMatch{};
  }
  MhMatch terminating(MhColour colour, uint16_t window) const {
    MhMatch m = find(colour, window);
    return m.makeup ? MhMatch{} : m;
  }

 private:
  // Entry: run length in bits 0-10, make-up flag in bit 11, code length in bits 12-15.
  static constexpr uint16_t kMakeupFlag = 0x0800;
  static constexpr int kWhiteIndexBits = 9;
  static constexpr int kBlackIndexBits = kMhMaxCodeBits;

  MhLookup();
  void enter(uint16_t* table, int indexBits, const MhCode& code, bool makeup);

  uint16_t white_[1 << kWhiteIndexBits] = {};
  uint16_t black_[1 << kBlackIndexBits] = {};
};

}  // namespace lx::faxpic
