// Round trips through IMPLODE and EXPLODE and the kit's answers to bad input.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/dcl/bit_writer.h"
#include "platform/dcl/codes.h"
#include "tests/dcl/dcl_support.h"

namespace lx::dcl::test {
namespace {

// The standard fixes the output of mt19937 for a given seed, so a failing case comes back with the
// same bytes on each run.
Bytes randomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = static_cast<uint8_t>(rng());
  return b;
}

// Words drawn from a small vocabulary: many matches of every length and distance.
Bytes wordSoup(size_t n, unsigned seed) {
  static const char* words[] = {"Fax ",     "Lumarex ",     "Server ", "Journal\r\n", "a", "Sende ",
                                "Empfang ", "\x01\x02\x03", "  ",      "Telefonbuch "};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) s += words[rng() % 10];
  // Whole words overshoot n, so the last one may be cut to make the size exact.
  s.resize(n);
  return Bytes(s.begin(), s.end());
}

std::vector<Bytes> inputs() {
  Bytes runs;
  // Run i holds i copies of 'x', 'y' or 'z' in turn, so neighbouring runs never merge and the run
  // length climbs from 0 to 399.
  for (int i = 0; i < 400; ++i) runs.insert(runs.end(), static_cast<size_t>(i % 600), 'x' + i % 3);
  return {{},
          {0},
          {'A', 'B'},
          randomBytes(5000, 1),
          wordSoup(40000, 2),
          Bytes(100000, 0),
          runs,  // about 120 KB: several input windows and segments
          wordSoup(140000, 3)};
}

// The fatal checks on rc and size must come before out[0] and out[1] are read. Even the empty
// input has to give four bytes, as the header and the end code are written without any data.
TEST(Kit, RoundTripEveryTypeAndDictionary) {
  for (const Bytes& in : inputs()) {
    for (unsigned type : {CMP_BINARY, CMP_ASCII}) {
      for (unsigned dict : {1024u, 2048u, 4096u}) {
        SCOPED_TRACE(std::to_string(in.size()) + " bytes, type " + std::to_string(type) +
                     ", dict " + std::to_string(dict));
        const Result packed = implode(in, type, dict);
        ASSERT_EQ(packed.rc, CMP_NO_ERROR);
        ASSERT_GE(packed.out.size(), 4u);
        EXPECT_EQ(packed.out[0], type);
        // The second header byte is the base-2 logarithm of the dictionary size less 6: 1024 is 2
        // to the 10th, which gives 4.
        EXPECT_EQ(packed.out[1], dict == 1024 ? 4 : dict == 2048 ? 5 : 6);
        const Result back = explode(packed.out);
        EXPECT_EQ(back.rc, CMP_NO_ERROR);
        EXPECT_TRUE(back.out == in);
      }
    }
  }
}

// With a small chunk the reader returns less than it was asked for long before the end, so only a
// return of 0 may count as the end of input.
TEST(Kit, OutputDoesNotDependOnHowTheInputArrives) {
  const Bytes in = wordSoup(20000, 4);
  const Bytes whole = implode(in, CMP_ASCII, 2048).out;
  EXPECT_TRUE(implode(in, CMP_ASCII, 2048, 1).out == whole);
  EXPECT_TRUE(implode(in, CMP_ASCII, 2048, 333).out == whole);
  EXPECT_TRUE(explode(whole, 1).out == in);
}

// A match yields at most 518 bytes, so 100000 zeros need about 194 matches; the limit of 1000
// leaves some five bytes for each.
TEST(Kit, CompressesWhatRepeats) {
  EXPECT_LT(implode(Bytes(100000, 0), CMP_BINARY, 4096).out.size(), 1000u);
  EXPECT_LT(implode(wordSoup(70000, 5), CMP_BINARY, 4096).out.size(), 70000u / 4);
}

TEST(Kit, RejectsInvalidParameters) {
  const Bytes in = {1, 2, 3};
  EXPECT_EQ(implode(in, CMP_BINARY, 8192).rc, CMP_INVALID_DICTSIZE);
  EXPECT_EQ(implode(in, CMP_BINARY, 0).rc, CMP_INVALID_DICTSIZE);
  EXPECT_EQ(implode(in, 2, 4096).rc, CMP_INVALID_MODE);
  // Empty output shows that the parameters are checked before the header is written.
  EXPECT_TRUE(implode(in, 2, 4096).out.empty());
}

TEST(Kit, RefusedWriteAbortsAtOnce) {
  const Bytes in = wordSoup(200000, 6);
  const Bytes packed = implode(wordSoup(50000, 6), CMP_BINARY, 4096).out;
  int calls = 0;
  // Half of any non-zero size is a short write, which both functions must take as a refusal.
  const WRITEDATA refuse = [&](const uint8_t*, unsigned size) {
    ++calls;
    return size / 2;
  };
  size_t pos = 0;
  EXPECT_EQ(IMPLODE(readerOf(in, pos), refuse, CMP_BINARY, 4096), CMP_ABORT);
  EXPECT_EQ(calls, 1);
  // This holds only because 200000 bytes of input fill the first output buffer long before they
  // are used up; a much smaller input could be read to its end before any write.
  EXPECT_LT(pos, in.size());  // stopped reading
  calls = 0;
  pos = 0;
  EXPECT_EQ(EXPLODE(readerOf(packed, pos), refuse), CMP_ABORT);
  EXPECT_EQ(calls, 1);
}

// The literal "A", then a match of length 3 at `dist`, then the end code (dictionary 4096).
Bytes literalThenMatch(unsigned dist) {
  Bytes out;
  const WRITEDATA sink = writerTo(out);
  BitWriter w(sink);
  w.put(CMP_BINARY, 8);
  w.put(6, 8);
  w.put(0, 1);
  w.put('A', 8);
  // Length symbol 0 means three bytes and has no extra bits. Symbol 15 takes eight extra bits, and
  // the value 255 there makes it the end code, so that round stops before a distance is written.
  for (unsigned sym : {0u, 15u}) {
    w.put(1, 1);
    w.put(codes::kLength.bits[sym], codes::kLength.len[sym]);
    if (sym == 15) {
      w.put(255, 8);
      break;
    }
    w.put(codes::kDistance.bits[0], codes::kDistance.len[0]);
    w.put(dist - 1, 6);
  }
  w.finish();
  return out;
}

// The match reaches one byte back but is three long, so it copies bytes it has just produced: "A"
// grows to "AAAA". A block copy of the old output would not do.
TEST(Kit, HandMadeStream) {
  const Result near = explode(literalThenMatch(1));
  EXPECT_EQ(near.rc, CMP_NO_ERROR);
  EXPECT_EQ(std::string(near.out.begin(), near.out.end()), "AAAA");
}

// The header cases carry five bytes so that they are not turned away as too short before the wrong
// field is looked at. In the distance case one byte has been put out when the match asks for the
// second byte back.
TEST(Kit, BadStreams) {
  const Bytes good = implode(wordSoup(30000, 7), CMP_ASCII, 4096).out;
  struct Case {
    const char* what;
    Bytes stream;
    int rc;
  } cases[] = {
      {"no input", {}, CMP_BAD_DATA},
      {"one byte", {0}, CMP_BAD_DATA},
      {"three bytes", {0, 6, 0}, CMP_BAD_DATA},
      {"dictionary 7", {0, 7, 0, 0, 0}, CMP_INVALID_DICTSIZE},
      {"dictionary 3", {1, 3, 0, 0, 0}, CMP_INVALID_DICTSIZE},
      {"type 2", {2, 6, 0, 0, 0}, CMP_INVALID_MODE},
      {"distance before the start", literalThenMatch(2), CMP_BAD_DATA},
      {"half a stream", Bytes(good.begin(), good.begin() + good.size() / 2), CMP_BAD_DATA},
      {"last byte missing", Bytes(good.begin(), good.end() - 1), CMP_BAD_DATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(explode(c.stream).rc, c.rc);
  }
}

// Starts at the bare two-byte header, since shorter input is covered by BadStreams, and stops one
// byte short of the full stream. A cut stream lacks part of its end code, so explode must report
// it even when all data came out.
TEST(Kit, EveryTruncationIsBadData) {
  const Bytes good = implode(wordSoup(3000, 8), CMP_BINARY, 1024).out;
  for (size_t n = 2; n < good.size(); ++n)
    EXPECT_EQ(explode(Bytes(good.begin(), good.begin() + static_cast<long>(n))).rc, CMP_BAD_DATA)
        << n;
}

TEST(Kit, RandomStreamsEndWithBoundedOutput) {
  for (unsigned seed = 0; seed < 200; ++seed) {
    Bytes junk = randomBytes(64 + seed * 7, seed);
    // Forcing a valid type and a dictionary byte of 4 to 6 gets the junk past the header checks,
    // so the token decoder is what gets tested.
    junk[0] = static_cast<uint8_t>(seed & 1);
    junk[1] = static_cast<uint8_t>(4 + seed % 3);
    const Result r = explode(junk);
    // Every token costs at least 3 bits and yields at most 518 bytes.
    EXPECT_LE(r.out.size(), junk.size() * 8 / 3 * 518);
    // Junk may contain an end code by chance, so success is a valid result too.
    if (r.rc == CMP_NO_ERROR) continue;
    EXPECT_EQ(r.rc, CMP_BAD_DATA) << seed;
  }
}

}  // namespace
}  // namespace lx::dcl::test
