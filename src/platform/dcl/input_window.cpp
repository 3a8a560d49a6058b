/*
 * Holds a sliding stretch of the input, addressed by absolute position. ensure moves the bytes
 * still needed to the front, then reads until the buffer is full or the input ends, so pointers
 * from at() do not survive it.
 */
#include "platform/dcl/input_window.h"

#include <algorithm>
#include <cstring>

namespace lx::dcl {

InputWindow::InputWindow(const READDATA& read, unsigned history, unsigned lookahead)
    : read_(read), history_(history), lookahead_(lookahead), buf_(history + 2 * lookahead) {}

void InputWindow::ensure(uint64_t from) {
  // Most calls can return here because the buffer has room for two lookaheads.
  if (eof_ || end() - from >= lookahead_) return;
  const uint64_t keep = from > base_ + history_ ? from - history_ : base_;
  const size_t drop = static_cast<size_t>(keep - base_);
  std::memmove(buf_.data(), buf_.data() + drop, size_ - drop);
  base_ = keep;
  size_ -= drop;
  while (size_ < buf_.size()) {
    const unsigned room = static_cast<unsigned>(buf_.size() - size_);
    const unsigned n = std::min(read_(buf_.data() + size_, room), room);
    if (n == 0) {
      eof_ = true;
      return;
    }
    size_ += n;
  }
}

}  // namespace lx::dcl
