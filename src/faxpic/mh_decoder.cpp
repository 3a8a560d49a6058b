#include "faxpic/mh_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lx::faxpic {

namespace {

// Code search by comparison with the code tables in order.
struct LinearSearch {
  MhMatch makeup(MhColour colour, uint16_t window) const {
    return findMakeupLinear(colour, window);
  }
  MhMatch terminating(MhColour colour, uint16_t window, MhMatch) const {
    return findTerminatingLinear(colour, window);
  }
};

// Code search by table lookup: the lookup that finds no make-up code has already found
// the terminating code, if any.
struct TableSearch {
  const MhLookup& lookup;
  MhMatch makeup(MhColour colour, uint16_t window) const { return lookup.find(colour, window); }
  MhMatch terminating(MhColour colour, uint16_t window, MhMatch first) const {
    if (!first.makeup) return first;
    return lookup.terminating(colour, window);
  }
};

}  // namespace

size_t MhMemorySource::read(uint8_t* dst, size_t max) {
  size_t n = std::min(max, data_.size());
  if (n > 0) std::memcpy(dst, data_.data(), n);
  data_ = data_.subspan(n);
  return n;
}

MhDecoder::MhDecoder(MhByteSource& source, MhSearch search)
    : source_(source), search_(search), lookup_(MhLookup::instance()) {}

// Appends whole bytes behind the valid bits, reading the source when the chunk is empty.
MhDecoder::Register MhDecoder::refillFromSource(Register r) {
  while (r.count <= 56) {
    if (chunkPos_ == chunkEnd_) {
      if (sourceDone_) break;
      chunkEnd_ = source_.read(chunk_.data(), chunk_.size());
      chunkPos_ = 0;
      if (chunkEnd_ == 0) {
        sourceDone_ = true;
        break;
      }
    }
    r.bits |= static_cast<uint64_t>(chunk_[chunkPos_++]) << (56 - r.count);
    r.count += 8;
  }
  return r;
}

// Shifts n bits (1 to 16) out of the window. When the data ends first, the window stops
// at the last 16 bits, the end flag is set and one line error is counted.
inline void MhDecoder::shift(Register& r, int n) {
  if (r.count - n < 16) {
    if (chunkEnd_ - chunkPos_ >= 8) {
      uint64_t next;
      std::memcpy(&next, chunk_.data() + chunkPos_, 8);
      if constexpr (std::endian::native == std::endian::little) next = __builtin_bswap64(next);
      int take = (64 - r.count) / 8;
      r.bits |= (next >> (64 - 8 * take)) << (64 - r.count - 8 * take);
      chunkPos_ += static_cast<size_t>(take);
      r.count += 8 * take;
    } else {
      r = refillFromSource(r);
      if (r.count - n < 16) {
        n = r.count - 16;
        end_ = true;
        ++lineErrors_;
      }
    }
  }
  r.bits <<= n;
  r.count -= n;
  r.shifted += static_cast<uint64_t>(n);
}

// Swallows fill bits and the end-of-line code up to and including its 1 bit.
MhDecoder::Register MhDecoder::consumeEol(Register r) {
  shift(r, 1);
  while (!end_ && (r.window() & 0x8000) == 0) shift(r, 1);
  if (!end_) shift(r, 1);
  return r;
}

MhDecoder::Register MhDecoder::skipToEol(Register r) {
  for (;;) {
    if (r.atEol()) return consumeEol(r);
    if (end_) return r;
    shift(r, 1);
  }
}

// Decodes one run: at most one make-up code, then one terminating code. Without a
// terminating code the data is skipped to the next end of line and the position stays.
template <class Search>
inline bool MhDecoder::decodeRun(const Search& search, MhColour colour, Register& r,
                                 int& position) {
  int run = 0;
  MhMatch first = search.makeup(colour, r.window());
  if (first.makeup) {
    run += first.run;
    shift(r, first.bits);
  }
  MhMatch m = search.terminating(colour, r.window(), first);
  if (m.bits == 0) [[unlikely]] {
    r = skipToEol(r);
    ++badCodes_;
    ++lineErrors_;
    return false;
  }
  run += m.run;
  shift(r, m.bits);
  position += run;
  return true;
}

// Marks pixels from..to-1 black, never past the end of the line.
inline void MhDecoder::setBlack(LineWords& line, int from, int to) {
  to = std::min(to, kLinePixels);
  if (from >= to) return;
  int first = from >> 6;
  int last = (to - 1) >> 6;
  uint64_t head = ~uint64_t{0} << (from & 63);
  uint64_t tail = ~uint64_t{0} >> (63 - ((to - 1) & 63));
  if (first == last) {
    line[first] |= head & tail;
    return;
  }
  line[first] |= head;
  for (int w = first + 1; w < last; ++w) line[w] = ~uint64_t{0};
  line[last] |= tail;
}

// The line loop also ends once the end flag is set: a window frozen at the end of the
// data would otherwise be decoded over and over.
template <class Search>
bool MhDecoder::decodeLineWith(const Search& search) {
  Register r = reg_;
  LineWords line{};
  int position = 0;
  while (!r.atEol() && !end_) {
    decodeRun(search, MhColour::White, r, position);
    if (r.atEol() || end_) break;
    int from = position;
    if (decodeRun(search, MhColour::Black, r, position)) setBlack(line, from, position);
    if (position >= kLinePixels) break;
  }
  reg_ = consumeEol(r);
  position_ = position;
  if constexpr (std::endian::native == std::endian::big)
    for (uint64_t& w : line) w = __builtin_bswap64(w);
  std::memcpy(line_.data(), line.data(), line_.size());
  bool good = position == kLinePixels;
  if (!good) ++lineErrors_;
  return good;
}

bool MhDecoder::decodeLine() {
  if (search_ == MhSearch::Linear) return decodeLineWith(LinearSearch{});
  return decodeLineWith(TableSearch{lookup_});
}

}  // namespace lx::faxpic
