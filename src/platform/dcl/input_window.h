// The input of IMPLODE as a sliding window over absolute stream positions: the
// dictionary's history behind the parse position and a lookahead in front of it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dcl/dcl.h"

namespace lx::dcl {

class InputWindow {
 public:
  InputWindow(const READDATA& read, unsigned history, unsigned lookahead);

  // Loads data so that [from - history, from + lookahead) is held, or up to the end of
  // the input.
  void ensure(uint64_t from);

  const uint8_t* at(uint64_t pos) const { return buf_.data() + (pos - base_); }
  // Absolute end of the data held; the input's end once atEnd().
  uint64_t end() const { return base_ + size_; }
  bool atEnd() const { return eof_; }

 private:
  const READDATA& read_;
  unsigned history_;
  unsigned lookahead_;
  std::vector<uint8_t> buf_;
  uint64_t base_ = 0;  // absolute position of buf_[0]
  size_t size_ = 0;
  bool eof_ = false;
};

}  // namespace lx::dcl
