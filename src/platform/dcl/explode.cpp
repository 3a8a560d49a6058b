// EXPLODE: table-driven decoder over a 64-bit bit buffer and a sliding output window.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/dcl/codes.h"
#include "platform/dcl/dcl.h"

namespace lx::dcl {
namespace {

// Decoding table entry: the symbol and its code length (0: no such code).
struct Entry {
  uint16_t symbol;
  uint8_t len;
};

template <unsigned Bits, size_t N>
constexpr std::array<Entry, 1u << Bits> makeDecoder(const codes::CodeTable<N>& t) {
  std::array<Entry, 1u << Bits> d{};
  for (size_t s = 0; s < N; ++s)
    for (unsigned i = t.bits[s]; i < (1u << Bits); i += 1u << t.len[s])
      d[i] = {static_cast<uint16_t>(s), t.len[s]};
  return d;
}

constexpr unsigned kLengthBits = 7;
constexpr unsigned kDistanceBits = 8;
constexpr auto kLengthDecoder = makeDecoder<kLengthBits>(codes::kLength);
constexpr auto kDistanceDecoder = makeDecoder<kDistanceBits>(codes::kDistance);
constexpr auto kLiteralDecoder = makeDecoder<codes::kMaxLiteralBits>(codes::kLiteral);

constexpr unsigned kInputSize = 4096;
constexpr unsigned kHistory = 4096;   // largest dictionary
constexpr unsigned kFlushAt = 32768;  // output bytes collected before each write
constexpr unsigned kWindowSize = kHistory + kFlushAt + codes::kMaxMatch;

class Exploder {
 public:
  Exploder(const READDATA& read, const WRITEDATA& write) : read_(read), write_(write) {}

  int run() {
    refill();
    if (count_ < 16) return CMP_BAD_DATA;
    const unsigned type = take(8);
    const unsigned dictBits = take(8);
    if (dictBits < 4 || dictBits > 6) return CMP_INVALID_DICTSIZE;
    if (type != CMP_BINARY && type != CMP_ASCII) return CMP_INVALID_MODE;
    const int rc = decode(type == CMP_ASCII, dictBits);
    if (rc == CMP_ABORT) return rc;
    // On bad data, what was decoded before the fault still reaches the caller.
    if (!flush()) return CMP_ABORT;
    return rc;
  }

 private:
  int decode(bool ascii, unsigned dictBits) {
    for (;;) {
      refill();
      if (!ascii) {
        takeBinaryLiterals();
        refill();
      }
      if (count_ == 0) return CMP_BAD_DATA;
      if (take(1) == 0) {
        int c = ascii ? lookup<codes::kMaxLiteralBits>(kLiteralDecoder) : bits(8);
        if (c < 0) return CMP_BAD_DATA;
        window_[pos_++] = static_cast<uint8_t>(c);
        ++total_;
      } else {
        int sym = lookup<kLengthBits>(kLengthDecoder);
        int extra = sym < 0 ? -1 : bits(codes::kLengthExtra[sym]);
        if (extra < 0) return CMP_BAD_DATA;
        const unsigned len = codes::kLengthBase[sym] + static_cast<unsigned>(extra);
        if (len == codes::kEndLength) return CMP_NO_ERROR;
        const unsigned lowBits = len == 2 ? codes::kShortLowBits : dictBits;
        int high = lookup<kDistanceBits>(kDistanceDecoder);
        int low = high < 0 ? -1 : bits(lowBits);
        if (low < 0) return CMP_BAD_DATA;
        const unsigned dist = (static_cast<unsigned>(high) << lowBits) + low + 1;
        if (dist > total_) return CMP_BAD_DATA;
        copy(dist, len);
      }
      if (pos_ >= kHistory + kFlushAt && !flush()) return CMP_ABORT;
    }
  }

  // A run of binary literals (flag bit 0, then the byte) straight from the bit buffer.
  void takeBinaryLiterals() {
    while (count_ >= 9 && (bitBuf_ & 1) == 0 && pos_ < kHistory + kFlushAt) {
      window_[pos_++] = static_cast<uint8_t>(bitBuf_ >> 1);
      bitBuf_ >>= 9;
      count_ -= 9;
      ++total_;
    }
  }

  void copy(unsigned dist, unsigned len) {
    uint8_t* d = window_.data() + pos_;
    const uint8_t* s = d - dist;
    if (dist >= len) {
      std::memcpy(d, s, len);
    } else {
      for (unsigned k = 0; k < len; ++k) d[k] = s[k];
    }
    pos_ += len;
    total_ += len;
  }

  // Writes the output gathered since the last flush and keeps the last kHistory bytes.
  bool flush() {
    const unsigned n = pos_ - kHistory;
    if (n == 0) return true;
    if (write_(window_.data() + kHistory, n) < n) return false;
    std::memmove(window_.data(), window_.data() + pos_ - kHistory, kHistory);
    pos_ = kHistory;
    return true;
  }

  // Tops the bit buffer up to at least 56 bits while input lasts. The fast path loads 8
  // bytes at once; bits above count_ then hold the next input bytes, which a later load
  // puts at the same place again.
  void refill() {
    if (count_ <= 56 && inEnd_ - inPos_ >= 8) {
      uint64_t v;
      std::memcpy(&v, input_.data() + inPos_, 8);
      bitBuf_ |= v << count_;
      const unsigned n = (63 - count_) >> 3;
      inPos_ += n;
      count_ += 8 * n;
      return;
    }
    while (count_ <= 56) {
      if (inPos_ == inEnd_ && !fill()) return;
      bitBuf_ |= static_cast<uint64_t>(input_[inPos_++]) << count_;
      count_ += 8;
    }
  }

  bool fill() {
    if (eof_) return false;
    const unsigned n = std::min(read_(input_.data(), kInputSize), kInputSize);
    eof_ = n == 0;
    inPos_ = 0;
    inEnd_ = n;
    return !eof_;
  }

  unsigned take(unsigned n) {
    const unsigned v = static_cast<unsigned>(bitBuf_ & ((1u << n) - 1));
    bitBuf_ >>= n;
    count_ -= n;
    return v;
  }

  // n raw bits, or -1 when the input ends first.
  int bits(unsigned n) {
    if (count_ < n) return -1;
    return static_cast<int>(take(n));
  }

  template <unsigned Width>
  int lookup(const std::array<Entry, (1u << Width)>& decoder) {
    const Entry e = decoder[bitBuf_ & ((1u << Width) - 1)];
    if (e.len == 0 || e.len > count_) return -1;
    take(e.len);
    return e.symbol;
  }

  const READDATA& read_;
  const WRITEDATA& write_;
  std::array<uint8_t, kInputSize> input_{};
  unsigned inPos_ = 0, inEnd_ = 0;
  bool eof_ = false;
  uint64_t bitBuf_ = 0;
  unsigned count_ = 0;
  std::array<uint8_t, kWindowSize> window_{};
  unsigned pos_ = kHistory;
  uint64_t total_ = 0;
};

}  // namespace

int EXPLODE(const READDATA& read, const WRITEDATA& write) {
  auto state = std::make_unique<Exploder>(read, write);
  return state->run();
}

}  // namespace lx::dcl
