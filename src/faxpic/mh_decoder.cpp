#include "faxpic/mh_decoder.h"

#include <algorithm>
#include <cstring>

#include "faxpic/mh_lookup.h"

namespace lx::faxpic {

size_t MhMemorySource::read(uint8_t* dst, size_t max) {
  size_t n = std::min(max, data_.size());
  if (n > 0) std::memcpy(dst, data_.data(), n);
  data_ = data_.subspan(n);
  return n;
}

MhDecoder::MhDecoder(MhByteSource& source, MhSearch search) : source_(source), search_(search) {}

// Appends bytes behind the valid bits while at least one whole byte fits.
void MhDecoder::refill() {
  while (count_ <= 56) {
    if (chunkPos_ == chunkEnd_) {
      if (sourceDone_) return;
      chunkEnd_ = source_.read(chunk_.data(), chunk_.size());
      chunkPos_ = 0;
      if (chunkEnd_ == 0) {
        sourceDone_ = true;
        return;
      }
    }
    bits_ |= static_cast<uint64_t>(chunk_[chunkPos_++]) << (56 - count_);
    count_ += 8;
  }
}

// Shifts n bits (1 to 16) out of the window. When the data ends first, the window stops
// at the last 16 bits, the end flag is set and one line error is counted.
void MhDecoder::shift(int n) {
  if (count_ - n < 16) refill();
  if (count_ - n < 16) {
    n = count_ - 16;
    end_ = true;
    ++lineErrors_;
  }
  bits_ <<= n;
  count_ -= n;
  shifted_ += static_cast<uint64_t>(n);
}

// Decodes one run: at most one make-up code, then one terminating code. Without a
// terminating code the data is skipped to the next end of line and the position stays.
bool MhDecoder::decodeRun(MhColour colour) {
  const MhLookup& lookup = MhLookup::instance();
  const bool linear = search_ == MhSearch::Linear;
  int run = 0;
  MhMatch m = linear ? findMakeupLinear(colour, window()) : lookup.makeup(colour, window());
  if (m.bits != 0) {
    run += m.run;
    shift(m.bits);
  }
  m = linear ? findTerminatingLinear(colour, window()) : lookup.terminating(colour, window());
  if (m.bits == 0) {
    skipToEol();
    ++badCodes_;
    ++lineErrors_;
    return false;
  }
  run += m.run;
  shift(m.bits);
  position_ += run;
  return true;
}

// Swallows fill bits and the end-of-line code up to and including its 1 bit.
void MhDecoder::consumeEol() {
  shift(1);
  while (!end_ && (window() & 0x8000) == 0) shift(1);
  if (!end_) shift(1);
}

void MhDecoder::skipToEol() {
  for (;;) {
    if (windowAtEol()) {
      consumeEol();
      return;
    }
    if (end_) return;
    shift(1);
  }
}

// Marks pixels from..to-1 black, never past the end of the line.
void MhDecoder::setBlack(int from, int to) {
  to = std::min(to, kLinePixels);
  if (from >= to) return;
  int first = from >> 3;
  int last = (to - 1) >> 3;
  uint8_t head = static_cast<uint8_t>(0xFF << (from & 7));
  uint8_t tail = static_cast<uint8_t>(0xFF >> (7 - ((to - 1) & 7)));
  if (first == last) {
    line_[first] |= head & tail;
    return;
  }
  line_[first] |= head;
  std::memset(line_.data() + first + 1, 0xFF, static_cast<size_t>(last - first - 1));
  line_[last] |= tail;
}

// The line loop also ends once the end flag is set: a window frozen at the end of the
// data would otherwise be decoded over and over.
bool MhDecoder::decodeLine() {
  position_ = 0;
  line_.fill(0);
  while (!windowAtEol() && !end_) {
    decodeRun(MhColour::White);
    if (windowAtEol() || end_) break;
    int from = position_;
    if (decodeRun(MhColour::Black)) setBlack(from, position_);
    if (position_ >= kLinePixels) break;
  }
  consumeEol();
  bool good = position_ == kLinePixels;
  if (!good) ++lineErrors_;
  return good;
}

}  // namespace lx::faxpic
