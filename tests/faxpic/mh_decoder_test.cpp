#include "faxpic/mh_decoder.h"

#include <gtest/gtest.h>

#include "fax_testkit.h"
#include "faxpic/mh_lookup.h"

namespace lx::faxpic {
namespace {

using namespace testkit;

constexpr MhColour W = MhColour::White;
constexpr MhColour B = MhColour::Black;

bool black(const MhLine& picture, int x) {
  return ((picture[x >> 3] >> (7 - (x & 7))) & 1) == 0;
}

// Decodes with the reference search and with the lookup; both must agree in everything.
DecodeTrace decode(const Bytes& mh) {
  DecodeTrace linear = decodeAll(mh, MhSearch::Linear, 10000);
  DecodeTrace table = decodeAll(mh, MhSearch::Table, 10000);
  EXPECT_TRUE(linear == table) << "lookup and linear search differ";
  EXPECT_TRUE(linear.ended) << "the decoder did not reach the end of the data";
  return linear;
}

TEST(MhCodes, EachColourIsFreeOfPrefixesAndOrderedByRun) {
  for (MhColour c : {W, B}) {
    std::vector<MhCode> all(mhTerminatingCodes(c).begin(), mhTerminatingCodes(c).end());
    all.insert(all.end(), mhMakeupCodes(c).begin(), mhMakeupCodes(c).end());
    all.push_back(kMhEol);
    for (const MhCode& a : all)
      for (const MhCode& b : all) {
        if (&a == &b || a.bits > b.bits) continue;
        EXPECT_NE(b.code >> (b.bits - a.bits), a.code) << a.run << " prefixes " << b.run;
      }
    for (int i = 0; i < kMhTerminatingCount; ++i) EXPECT_EQ(mhTerminatingCodes(c)[i].run, i);
    for (int i = 0; i < kMhMakeupCount; ++i) EXPECT_EQ(mhMakeupCodes(c)[i].run, 64 * (i + 1));
  }
}

TEST(MhLookup, GivesTheFirstLinearMatchForEveryWindow) {
  const MhLookup& lookup = MhLookup::instance();
  for (MhColour c : {W, B})
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
      auto window = static_cast<uint16_t>(w);
      MhMatch m = findMakeupLinear(c, window), t = lookup.makeup(c, window);
      ASSERT_TRUE(m.run == t.run && m.bits == t.bits && m.makeup == t.makeup) << "make-up " << w;
      m = findTerminatingLinear(c, window);
      t = lookup.terminating(c, window);
      ASSERT_TRUE(m.run == t.run && m.bits == t.bits && m.makeup == t.makeup)
          << "terminating " << w;
    }
}

TEST(MhDecoder, LeadingEolGivesAWhiteLineWithOneLineError) {
  DecodeTrace t = decode(bitBytes(kEolBits + runBits(W, 1728) + kEolBits));
  ASSERT_GE(t.lines.size(), 2u);
  EXPECT_EQ(t.lines[0], whiteLine());
  EXPECT_FALSE(t.good[0]);
  EXPECT_EQ(t.positions[0], 0);
  EXPECT_TRUE(t.good[1]);
  EXPECT_EQ(t.lines[1], whiteLine());
  // The last 16 bits of the data never leave the window: consuming the last EOL reads
  // past the end, which ends the page and counts one line error.
  EXPECT_EQ(t.lines.size(), 2u);
  EXPECT_EQ(t.lineErrors, 2u);
  EXPECT_EQ(t.badCodes, 0u);
}

TEST(MhDecoder, EveryEolFollowingAnEolIsAWhiteLine) {
  std::string rtc;
  for (int i = 0; i < 6; ++i) rtc += kEolBits;
  // The six EOLs end with 5 bits to fill the last byte: the fifth still leaves the window.
  DecodeTrace t = decode(bitBytes(kEolBits + runBits(W, 0) + runBits(B, 1728) + rtc));
  ASSERT_EQ(t.lines.size(), 7u);
  EXPECT_EQ(t.lines[1], MhLine{});
  EXPECT_TRUE(t.good[1]);
  for (size_t i = 2; i < t.lines.size(); ++i) {
    EXPECT_EQ(t.lines[i], whiteLine()) << i;
    EXPECT_FALSE(t.good[i]) << i;
  }
}

TEST(MhDecoder, BlackAtTheRightMarginKeepsPixel1727) {
  DecodeTrace t = decode(bitBytes(kEolBits + runBits(W, 1727) + runBits(B, 1) + kEolBits));
  ASSERT_GE(t.lines.size(), 2u);
  EXPECT_TRUE(t.good[1]);
  EXPECT_TRUE(black(t.lines[1], 1727));
  for (int x = 0; x < 1727; ++x) ASSERT_FALSE(black(t.lines[1], x)) << x;
}

TEST(MhDecoder, RunsAlternateAndFillBitsBeforeEolAreSwallowed) {
  std::string line = runBits(W, 3) + runBits(B, 70) + runBits(W, 600) + runBits(B, 1055);
  DecodeTrace t = decode(bitBytes(kEolBits + line + "0000000" + kEolBits + line + kEolBits));
  ASSERT_GE(t.lines.size(), 3u);
  for (size_t y : {1u, 2u}) {
    EXPECT_TRUE(t.good[y]);
    for (int x = 0; x < kLinePixels; ++x)
      ASSERT_EQ(black(t.lines[y], x), (x >= 3 && x < 73) || x >= 673) << y << ":" << x;
  }
}

// No black code starts with eight 0 bits: the line resumes after the next EOL.
TEST(MhDecoder, BadCodeSkipsToTheNextEolAndFillsTheLineFromTheBitsAfterIt) {
  std::string bad =
      "000000001"
      "1010";
  std::string next = runBits(W, 5) + runBits(B, 3) + runBits(W, 1710);
  DecodeTrace t = decode(bitBytes(kEolBits + runBits(W, 10) + bad + kEolBits + next + kEolBits));
  ASSERT_GE(t.lines.size(), 2u);
  EXPECT_EQ(t.badCodes, 1u);
  EXPECT_EQ(t.positions[1], 1728);
  for (int x = 0; x < kLinePixels; ++x) ASSERT_EQ(black(t.lines[1], x), x >= 15 && x < 18) << x;
  // Leading EOL line, bad code, the read past the end.
  EXPECT_EQ(t.lineErrors, 3u);
}

// The white run fails, so the bits after the EOL go on with the black run.
TEST(MhDecoder, MakeupWithoutTerminatingCodeIsDroppedAsABadCode) {
  std::string next = runBits(B, 10) + runBits(W, 1718);
  DecodeTrace t = decode(bitBytes(kEolBits + "11011" + kEolBits + next + kEolBits));
  ASSERT_GE(t.lines.size(), 2u);
  EXPECT_EQ(t.badCodes, 1u);
  EXPECT_EQ(t.positions[1], 1728);
  for (int x = 0; x < kLinePixels; ++x) ASSERT_EQ(black(t.lines[1], x), x < 10) << x;
}

TEST(MhDecoder, EmptyDataGivesOneWhiteLine) {
  DecodeTrace t = decode({});
  ASSERT_EQ(t.lines.size(), 1u);
  EXPECT_EQ(t.lines[0], whiteLine());
  EXPECT_EQ(t.lineErrors, 2u);
  EXPECT_EQ(t.bytesTaken, 0u);
}

// Data whose last 16 bits are no code word but above the EOL limit: the window freezes
// there at the end, and the line must end with the end flag.
TEST(MhDecoder, EndsWhenTheDataEndsInsideAnUndecodableWindow) {
  for (const Bytes& tail : {Bytes{0x00, 0x11, 0x01, 0x00}, Bytes{0x00, 0x01, 0x01, 0x00},
                            Bytes{0x00, 0x01, 0xFF, 0xFF, 0x01, 0x00}}) {
    DecodeTrace t = decode(tail);
    EXPECT_LE(t.lines.size(), 3u);
  }
  DecodeTrace t = decode(Bytes{0x00, 0x11, 0x01, 0x00});
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_EQ(t.positions[1], 20);
  EXPECT_EQ(t.lineErrors, 4u);
}

TEST(MhDecoder, BlackRunsPastTheLineEndAreClamped) {
  // 1700 white, then 1791 black: the black run stops at pixel 1727.
  DecodeTrace t = decode(bitBytes(kEolBits + runBits(W, 1700) + runBits(B, 1791) + kEolBits +
                                  runBits(W, 1791) + runBits(B, 1791) + kEolBits));
  ASSERT_GE(t.lines.size(), 3u);
  EXPECT_EQ(t.positions[1], 3491);
  EXPECT_FALSE(t.good[1]);
  for (int x = 0; x < kLinePixels; ++x) ASSERT_EQ(black(t.lines[1], x), x >= 1700) << x;
  EXPECT_EQ(t.lines[2], whiteLine());
}

TEST(MhDecoder, StreamsWithoutEolEndEveryLineAtTheLineLength) {
  for (uint8_t fill : {0xFF, 0x55, 0x80, 0x12}) {
    DecodeTrace t = decode(Bytes(3000, fill));
    EXPECT_GT(t.lines.size(), 1u) << int{fill};
  }
}

TEST(MhDecoder, CountsTheBytesThatEnteredTheRegister) {
  Bytes data = bitBytes(kEolBits + runBits(W, 1728) + kEolBits);
  MhMemorySource source(data);
  MhDecoder d(source);
  d.decodeLine();
  // 16 leading zero bits and the EOL shifted out, the window holds data bits 12 to 27.
  EXPECT_EQ(d.bytesTaken(), 4u);
  d.decodeLine();
  EXPECT_EQ(d.bytesTaken(), data.size());
  EXPECT_TRUE(d.atEnd());
}

}  // namespace
}  // namespace lx::faxpic
