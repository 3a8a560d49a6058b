// Throughput of the kit on 1 MB of text, binary records and random bytes, with a plain
// bit-by-bit decoder of the same format as the yardstick for EXPLODE.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "platform/dcl/codes.h"
#include "platform/dcl/dcl.h"

namespace {

using lx::dcl::CMP_ASCII;
using lx::dcl::CMP_BINARY;
using Bytes = std::vector<uint8_t>;
namespace codes = lx::dcl::codes;

// Packs and unpacks three generated inputs of 1 MiB each. input() builds all three on its first
// call from fixed seeds, so the benchmarks and repeated runs see the same bytes. implode()
// prepares the packed form ahead of the timed loops of both decoders and is itself what BM_Implode
// times. Rates count unpacked bytes throughout, so the figures of EXPLODE and BitByBit compare
// directly.
constexpr size_t kSize = 1 << 20;

Bytes text() {
  static const char* words[] = {"der ",     "Fax ",       "wird ", "gesendet", ", ",  "Empfänger ",
                                "Lumarex ", "Server\r\n", "und ",  "Journal ", "am ", "1994 "};
  std::mt19937 rng(1);
  std::string s;
  while (s.size() < kSize) s += words[rng() % 12];
  return Bytes(s.begin(), s.begin() + kSize);
}

// Each 70-byte record holds its number in four bytes, low byte first (258 gives 02 01 00 00), then
// 20 letters from A to D, later one byte from 0 to 2, and zeros elsewhere. 14,980 records make
// 1,048,600 bytes, so resize() cuts the last 24.
Bytes records() {
  std::mt19937 rng(2);
  Bytes b;
  for (uint32_t n = 0; b.size() < kSize; ++n) {
    std::array<uint8_t, 70> r{};
    for (int i = 0; i < 4; ++i) r[i] = static_cast<uint8_t>(n >> (8 * i));
    for (int i = 4; i < 24; ++i) r[i] = static_cast<uint8_t>('A' + rng() % 4);
    r[30] = static_cast<uint8_t>(rng() % 3);
    b.insert(b.end(), r.begin(), r.end());
  }
  b.resize(kSize);
  return b;
}

Bytes randomData() {
  std::mt19937 rng(3);
  Bytes b(kSize);
  for (auto& c : b) c = static_cast<uint8_t>(rng());
  return b;
}

const Bytes& input(int which) {
  static const Bytes data[] = {text(), records(), randomData()};
  return data[which];
}

Bytes implode(const Bytes& in, unsigned type) {
  Bytes out;
  size_t pos = 0;
  lx::dcl::IMPLODE(
      [&](uint8_t* buf, unsigned size) {
        const size_t n = std::min<size_t>(size, in.size() - pos);
        std::copy_n(in.begin() + static_cast<long>(pos), n, buf);
        pos += n;
        // Once the input is used up this returns 0, which tells IMPLODE that no more follows.
        return static_cast<unsigned>(n);
      },
      [&](const uint8_t* buf, unsigned size) {
        out.insert(out.end(), buf, buf + size);
        return size;
      },
      type, 4096);
  return out;
}

unsigned typeOf(int which) {
  return which == 0 ? CMP_ASCII : CMP_BINARY;
}

// Symbols of a code grouped by length, as a plain canonical decoder walks them.
struct Canonical {
  template <size_t N>
  explicit Canonical(const codes::CodeTable<N>& t) {
    // Sorts the symbols by code length and, within a length, by number, the order decode()
    // indexes. Lengths {2, 1, 2} give symbols 1, 0, 2 with count[1] = 1 and count[2] = 2; a symbol
    // of length 0 has no code and is left out.
    for (unsigned len = 1; len <= 15; ++len)
      for (size_t s = 0; s < N; ++s)
        if (t.len[s] == len) {
          ++count[len];
          symbols.push_back(static_cast<uint16_t>(s));
        }
  }
  std::array<unsigned, 16> count{};
  std::vector<uint16_t> symbols;
};

// The yardstick: one bit at a time, codes walked length by length.
class BitByBit {
 public:
  explicit BitByBit(const Bytes& in) : in_(in) {}

  Bytes run() {
    static const Canonical literal(codes::kLiteral), length(codes::kLength),
        distance(codes::kDistance);
    Bytes out;
    const unsigned type = bits(8), dictBits = bits(8);
    for (;;) {
      if (bits(1) == 0) {
        out.push_back(static_cast<uint8_t>(type == CMP_ASCII ? decode(literal) : bits(8)));
        continue;
      }
      const unsigned sym = decode(length);
      const unsigned len = codes::kLengthBase[sym] + bits(codes::kLengthExtra[sym]);
      // The end mark is itself a length and has no distance after it, so it must be tested before
      // one is read.
      if (len == codes::kEndLength) return out;
      const unsigned low = len == 2 ? 2 : dictBits;
      const unsigned dist = (decode(distance) << low) + bits(low) + 1;
      // Copies byte by byte because the source may overlap the bytes being written: distance 1 and
      // length 5 repeat the last byte five times.
      for (unsigned k = 0; k < len; ++k) out.push_back(out[out.size() - dist]);
    }
  }

 private:
  // Takes bits from the low end of each byte, and the first one read becomes bit 0 of the result;
  // n = 0 reads nothing. The input must be a complete stream, as only the end mark in run() stops
  // the reading.
  unsigned bits(unsigned n) {
    unsigned v = 0;
    for (unsigned k = 0; k < n; ++k, ++bit_) v |= ((in_[bit_ >> 3] >> (bit_ & 7)) & 1u) << k;
    return v;
  }

  unsigned decode(const Canonical& c) {
    unsigned code = 0, first = 0, index = 0;
    for (unsigned len = 1; len <= 15; ++len) {
      code |= bits(1) ^ 1u;
      // The stored bits are inverted codes. With the lengths {2, 1, 2}, stored bits 0, 1 give code
      // 1, which is no match at length 1, then code 2 with first = 2 and index = 1, so symbols[1],
      // which is 0. A miss leaves code at or above the next first, so the subtraction cannot wrap.
      if (code - first < c.count[len]) return c.symbols[index + code - first];
      index += c.count[len];
      first = (first + c.count[len]) << 1;
      code <<= 1;
    }
    return 0;
  }

  const Bytes& in_;
  size_t bit_ = 0;
};

void BM_Explode(benchmark::State& state) {
  const Bytes packed = implode(input(static_cast<int>(state.range(0))), typeOf(state.range(0)));
  for (auto _ : state) {
    size_t pos = 0, produced = 0;
    lx::dcl::EXPLODE(
        [&](uint8_t* buf, unsigned size) {
          const size_t n = std::min<size_t>(size, packed.size() - pos);
          std::copy_n(packed.begin() + static_cast<long>(pos), n, buf);
          pos += n;
          return static_cast<unsigned>(n);
        },
        [&](const uint8_t*, unsigned size) {
          // The output is only counted, so the time holds no cost for storing it.
          produced += size;
          return size;
        });
    benchmark::DoNotOptimize(produced);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_ExplodeBitByBit(benchmark::State& state) {
  const Bytes packed = implode(input(static_cast<int>(state.range(0))), typeOf(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(BitByBit(packed).run());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_Implode(benchmark::State& state) {
  const Bytes& in = input(static_cast<int>(state.range(0)));
  size_t packedSize = 0;
  for (auto _ : state) packedSize = implode(in, typeOf(state.range(0))).size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
  state.counters["packed_bytes"] = static_cast<double>(packedSize);
}

// 0: text (ASCII type), 1: binary records, 2: random bytes (both binary type).
BENCHMARK(BM_Explode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplodeBitByBit)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Implode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
