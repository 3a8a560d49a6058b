/*
 * Keeps one bit per entry, with entries numbered from 1. Single changes go through Set, which
 * ignores indexes outside the set, so callers need no range check. The size is fixed at
 * construction; growing means making a larger set and using CopyFrom.
 */
#include "toolkit/entry_list_marks.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lx {

namespace {

constexpr uint8_t BitOf(int i) {
  // Entry 1 is bit 80h, entry 8 is 01h, and entry 9 is 80h of the next byte.
  return static_cast<uint8_t>(0x80u >> ((i - 1) % 8));
}

}  // namespace

TMarkSet::TMarkSet(int n) : n_(std::max(n, 0)), bytes_(static_cast<size_t>(n_ / 8 + 1), 0) {}

void TMarkSet::ClearAll() {
  std::fill(bytes_.begin(), bytes_.end(), 0);
}

void TMarkSet::SetAll() {
  ClearAll();
  // Setting entry by entry leaves the unused bits of the last byte clear.
  for (int i = 1; i <= n_; ++i) Set(i, true);
}

void TMarkSet::Set(int i, bool on) {
  if (!InRange(i)) return;
  uint8_t& b = bytes_[static_cast<size_t>((i - 1) / 8)];
  b = on ? static_cast<uint8_t>(b | BitOf(i)) : static_cast<uint8_t>(b & ~BitOf(i));
}

void TMarkSet::Toggle(int i) {
  Set(i, !Test(i));
}

bool TMarkSet::Test(int i) const {
  return InRange(i) && (bytes_[static_cast<size_t>((i - 1) / 8)] & BitOf(i)) != 0;
}

void TMarkSet::Apply(int i, SetMarkeType how) {
  switch (how) {
    case SetMarkeType::MFalse:
      Set(i, false);
      break;
    case SetMarkeType::MTrue:
      Set(i, true);
      break;
    case SetMarkeType::MSwap:
      Toggle(i);
      break;
    case SetMarkeType::MNoChange:
      break;
  }
}

int TMarkSet::Count() const {
  int n = 0;
  for (int i = 1; i <= n_; i += 8) {
    // Only the bits of entries 1 ... n count; stray bits past n (from a copy) do not.
    uint8_t b = bytes_[static_cast<size_t>((i - 1) / 8)];
    int valid = std::min(8, n_ - i + 1);
    // With 10 entries the second byte has 2 valid bits: FF00h shifted right by 2 leaves C0h in the
    // low byte.
    b = static_cast<uint8_t>(b & (0xFF00u >> valid));
    n += std::popcount(b);
  }
  return n;
}

void TMarkSet::ForEachMarked(const std::function<void(int)>& fn) const {
  for (int i = 1; i <= n_; ++i)
    if (Test(i)) fn(i);
}

// Copies whole bytes up to the shorter set; bytes beyond that keep their values.
void TMarkSet::CopyFrom(const TMarkSet& other) {
  size_t n = std::min(bytes_.size(), other.bytes_.size());
  std::memcpy(bytes_.data(), other.bytes_.data(), n);
}

}  // namespace lx
