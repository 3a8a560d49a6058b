/*
 * Finds earlier copies of the bytes at a position. The latest occurrence of the same byte pair
 * gives the first match, then a chain of positions with the same 3-byte hash is walked from near
 * to far, keeping only longer matches. Every position must be recorded in rising order, by find or
 * insert, to keep the chains sorted.
 */
#include "platform/dcl/match_finder.h"

#include <cstring>

#include "platform/dcl/codes.h"

namespace lx::dcl {

MatchFinder::MatchFinder(const InputWindow& in, unsigned dictSize)
    : in_(in),
      dictSize_(dictSize),
      head3_(1u << kHashBits, kNone),
      head2_(1u << 16, kNone),
      prev_(kChainSize, kNone) {}

unsigned MatchFinder::hash3(const uint8_t* p) const {
  const uint32_t v = p[0] | p[1] << 8 | p[2] << 16;
  // Different prefixes can share a hash, so candidates are still compared byte by byte.
  return (v * 2654435761u) >> (32 - kHashBits);
}

unsigned MatchFinder::matchLength(uint64_t pos, uint64_t cand, unsigned maxLen) const {
  const uint8_t* a = in_.at(pos);
  const uint8_t* b = in_.at(cand);
  unsigned n = 0;
  while (n + 8 <= maxLen) {
    uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    // The lowest differing bit gives the count of equal bytes: bit 17 means 2. This relies on
    // little-endian loads.
    if (x != y) return n + static_cast<unsigned>(__builtin_ctzll(x ^ y) >> 3);
    n += 8;
  }
  while (n < maxLen && a[n] == b[n]) ++n;
  return n;
}

void MatchFinder::find(uint64_t pos, unsigned maxLen, std::vector<Match>& found) {
  found.clear();
  if (maxLen >= codes::kMinMatch) {
    const int64_t near = head2_[pair(in_.at(pos))];
    if (near != kNone && pos - near <= dictSize_) {
      const unsigned len = matchLength(pos, near, maxLen);
      found.push_back({len, static_cast<unsigned>(pos - near)});
    }
  }
  // Without a pair match in range there can be no longer one.
  if (maxLen > codes::kMinMatch && !found.empty() && found.back().len < maxLen) {
    int64_t cand = head3_[hash3(in_.at(pos))];
    unsigned best = found.back().len;
    // Slots of prev_ are reused after 8192 positions; the distance test stops the walk before an
    // overwritten slot is followed.
    for (unsigned tries = 0; cand != kNone && pos - cand <= dictSize_ && tries < kMaxChain;
         ++tries, cand = prev_[cand & (kChainSize - 1)]) {
      const uint64_t c = static_cast<uint64_t>(cand);
      // A longer match must also agree at index best, which rejects most candidates cheaply.
      if (in_.at(c)[best] != in_.at(pos)[best]) continue;
      const unsigned len = matchLength(pos, c, maxLen);
      if (len <= best) continue;
      found.push_back({len, static_cast<unsigned>(pos - c)});
      best = len;
      if (best == maxLen) break;
    }
  }
  // Recorded after the search, so pos cannot match itself.
  insert(pos);
}

void MatchFinder::insert(uint64_t pos) {
  const uint64_t avail = in_.end() - pos;
  if (avail >= 2) head2_[pair(in_.at(pos))] = static_cast<int64_t>(pos);
  if (avail >= 3) {
    int64_t& head = head3_[hash3(in_.at(pos))];
    prev_[pos & (kChainSize - 1)] = head;
    head = static_cast<int64_t>(pos);
  }
}

}  // namespace lx::dcl
