// The mark set of an entry list: one bit per entry, entry i (1-based) being the bit
// 0x80 shr ((i - 1) mod 8) of byte (i - 1) div 8, in n div 8 + 1 bytes made for the list's
// n entries. Indices outside 1 ... n are never marked and cannot be set.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "shared/allgtyps.h"

namespace lx {

class TMarkSet {
 public:
  explicit TMarkSet(int n);

  int Size() const { return n_; }
  size_t ByteCount() const { return bytes_.size(); }
  void ClearAll();
  void SetAll();
  void Set(int i, bool on);
  void Toggle(int i);
  bool Test(int i) const;
  // Applies a SetMarkeType to entry i.
  void Apply(int i, SetMarkeType how);
  // The number of marked entries (never more than n).
  int Count() const;
  // Calls fn with every marked index in ascending order.
  void ForEachMarked(const std::function<void(int)>& fn) const;
  // Copies as many bytes as the smaller of the two sets holds.
  void CopyFrom(const TMarkSet& other);

 private:
  bool InRange(int i) const { return i >= 1 && i <= n_; }
  int n_;
  std::vector<uint8_t> bytes_;
};

}  // namespace lx
