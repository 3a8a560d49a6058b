// The fixed prefix codes of the implode format. Each code is canonical (shorter codes
// first, symbols in order within a length) and sent with its bits inverted, first bit
// first; `bits` holds a code as the LSB-first value that goes into the stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lx::dcl::codes {

template <size_t N>
struct CodeTable {
  std::array<uint8_t, N> len{};
  std::array<uint16_t, N> bits{};
};

// Code lengths packed as runs: each byte is (run - 1) << 4 | length.
template <size_t N, size_t R>
constexpr CodeTable<N> makeTable(const std::array<uint8_t, R>& runs) {
  CodeTable<N> t;
  size_t sym = 0;
  for (uint8_t r : runs)
    for (int k = 0; k <= (r >> 4); ++k) t.len[sym++] = static_cast<uint8_t>(r & 15);
  unsigned code = 0;
  for (unsigned l = 1; l <= 15; ++l) {
    for (size_t s = 0; s < N; ++s) {
      if (t.len[s] != l) continue;
      unsigned v = 0;
      for (unsigned k = 0; k < l; ++k) v |= (((code >> (l - 1 - k)) & 1u) ^ 1u) << k;
      t.bits[s] = static_cast<uint16_t>(v);
      ++code;
    }
    code <<= 1;
  }
  return t;
}

inline constexpr auto kLength = makeTable<16>(std::array<uint8_t, 6>{2, 35, 36, 53, 38, 23});

inline constexpr auto kDistance =
    makeTable<64>(std::array<uint8_t, 7>{2, 20, 53, 230, 247, 151, 248});

inline constexpr auto kLiteral = makeTable<256>(std::array<uint8_t, 98>{
    11, 124, 8,   7,   28,  7,   188, 13, 76, 4,  10, 8,  12, 10, 12, 10, 8,  23, 8,  9,
    7,  6,   7,   8,   7,   6,   55,  8,  23, 24, 12, 11, 7,  9,  11, 12, 6,  7,  22, 5,
    7,  24,  6,   11,  9,   6,   7,   22, 7,  11, 38, 7,  9,  8,  25, 11, 8,  11, 9,  12,
    8,  12,  5,   38,  5,   38,  5,   11, 7,  5,  6,  21, 6,  10, 53, 8,  7,  24, 10, 27,
    44, 253, 253, 253, 252, 252, 252, 13, 12, 45, 12, 45, 12, 61, 12, 45, 44, 173});

template <size_t N>
constexpr bool isComplete(const CodeTable<N>& t) {
  uint32_t sum = 0;
  for (uint8_t l : t.len) sum += l == 0 ? 0 : 1u << (16 - l);
  return sum == 1u << 16;
}
static_assert(isComplete(kLength) && isComplete(kDistance) && isComplete(kLiteral));

inline constexpr unsigned kMaxLiteralBits = 13;

// Match length of each length symbol without its extra bits, and the extra bit counts.
inline constexpr std::array<uint16_t, 16> kLengthBase = {3,  2,  4,  5,  6,  7,  8,   9,
                                                         10, 12, 16, 24, 40, 72, 136, 264};
inline constexpr std::array<uint8_t, 16> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0,
                                                         1, 2, 3, 4, 5, 6, 7, 8};

inline constexpr unsigned kMinMatch = 2;
inline constexpr unsigned kMaxMatch = 518;
inline constexpr unsigned kEndLength = 519;  // the length that ends the stream
// A match of length 2 carries 2 low distance bits, every longer one the dictionary's.
inline constexpr unsigned kShortLowBits = 2;
inline constexpr unsigned kMaxShortDistance = 64u << kShortLowBits;

// Length symbol of every length 2..519.
inline constexpr auto kLengthSymbol = [] {
  std::array<uint8_t, kEndLength + 1> s{};
  for (unsigned sym = 0; sym < 16; ++sym)
    for (unsigned k = 0; k < (1u << kLengthExtra[sym]); ++k)
      s[kLengthBase[sym] + k] = static_cast<uint8_t>(sym);
  return s;
}();

}  // namespace lx::dcl::codes
