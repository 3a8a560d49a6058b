// The Modified Huffman code words of one-dimensional fax coding: terminating codes
// (run lengths 0 to 63) and make-up codes (64 to 1728 in steps of 64) for white and for
// black runs, and the end-of-line code. Shared by the line decoder and the line encoder.
#pragma once

#include <array>
#include <cstdint>

namespace lx::faxpic {

enum class MhColour : uint8_t { White, Black };

// One code word: its bits right-aligned in `code`, `bits` long, standing for `run` pixels.
struct MhCode {
  uint16_t code;
  uint8_t bits;
  uint16_t run;

  // The code word left-aligned in 16 bits, as it is compared with the decoder's window.
  constexpr uint16_t leftAligned() const { return static_cast<uint16_t>(code << (16 - bits)); }
  // True when the top `bits` bits of the 16-bit window are this code word.
  constexpr bool matches(uint16_t window) const {
    auto mask = static_cast<uint16_t>(0xFFFF << (16 - bits));
    return (window & mask) == leftAligned();
  }
};

inline constexpr int kMhTerminatingCount = 64;
inline constexpr int kMhMakeupCount = 27;
inline constexpr int kMhMakeupStep = 64;
inline constexpr int kMhMaxCodeBits = 13;

// End of line: eleven 0 bits and a 1 bit.
inline constexpr MhCode kMhEol = {0x001, 12, 0};

using MhTerminatingTable = std::array<MhCode, kMhTerminatingCount>;
using MhMakeupTable = std::array<MhCode, kMhMakeupCount>;

// Terminating codes by run length 0 to 63.
const MhTerminatingTable& mhTerminatingCodes(MhColour colour);
// Make-up codes in order of run length 64, 128, ... 1728.
const MhMakeupTable& mhMakeupCodes(MhColour colour);

}  // namespace lx::faxpic
