// LSB-first bit output of IMPLODE, handed to the caller's write routine in blocks.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dcl/dcl.h"

namespace lx::dcl {

class BitWriter {
 public:
  explicit BitWriter(const WRITEDATA& write) : write_(write) {}

  // Appends the low n bits of v (n <= 16); false once the write routine has refused.
  bool put(unsigned v, unsigned n) {
    acc_ |= static_cast<uint64_t>(v) << count_;
    count_ += n;
    while (count_ >= 8) {
      buf_[used_++] = static_cast<uint8_t>(acc_);
      acc_ >>= 8;
      count_ -= 8;
      if (used_ == buf_.size() && !drain()) return false;
    }
    return ok_;
  }

  bool ok() const { return ok_; }

  // Pads the last byte with zero bits and writes everything out.
  bool finish() {
    if (count_ > 0 && !put(0, 8 - count_)) return false;
    return drain();
  }

 private:
  bool drain() {
    if (ok_ && used_ > 0) ok_ = write_(buf_.data(), used_) == used_;
    used_ = 0;
    return ok_;
  }

  const WRITEDATA& write_;
  std::array<uint8_t, 4096> buf_{};
  unsigned used_ = 0;
  uint64_t acc_ = 0;
  unsigned count_ = 0;
  bool ok_ = true;
};

}  // namespace lx::dcl
