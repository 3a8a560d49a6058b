// Match search of IMPLODE: hash chains over 3-byte prefixes plus the latest position of
// every byte pair. For one position it lists the shortest distance of each longer match
// length found, nearest first.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/dcl/input_window.h"

namespace lx::dcl {

struct Match {
  unsigned len;
  unsigned dist;
};

class MatchFinder {
 public:
  MatchFinder(const InputWindow& in, unsigned dictSize);

  // Fills `found` with matches at pos of strictly growing length and distance, each the
  // nearest of its length, at most maxLen long; then records pos for later searches.
  void find(uint64_t pos, unsigned maxLen, std::vector<Match>& found);
  // Records pos for later searches without searching.
  void insert(uint64_t pos);

 private:
  static constexpr unsigned kHashBits = 15;
  static constexpr unsigned kChainSize = 8192;  // power of two above the largest window
  static constexpr unsigned kMaxChain = 64;     // candidates tried per position
  static constexpr int64_t kNone = -1;

  unsigned hash3(const uint8_t* p) const;
  static unsigned pair(const uint8_t* p) { return p[0] | p[1] << 8; }
  unsigned matchLength(uint64_t pos, uint64_t cand, unsigned maxLen) const;

  const InputWindow& in_;
  unsigned dictSize_;
  std::vector<int64_t> head3_;
  std::vector<int64_t> head2_;
  std::vector<int64_t> prev_;
};

}  // namespace lx::dcl
