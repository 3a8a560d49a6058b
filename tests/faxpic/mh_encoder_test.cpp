/*
 * Checks single lines bit by bit, then sends whole pages through the encoder and back to bitmaps,
 * once with this program's decoder and once with netpbm's g3topbm. encodePage frames the lines
 * with EOLs for both round trips.
 */
#include "faxpic/mh_encoder.h"

#include <gtest/gtest.h>

#include "fax_testkit.h"

namespace lx::faxpic {
namespace {

using namespace testkit;

// addLine closes its line with an EOL of its own, so the five added at the end make six in a row
// after the last line.
Bytes encodePage(const Bitmap& page) {
  MhEncoder enc;
  enc.addEol();
  for (const MhLine& l : page) enc.addLine(l);
  for (int i = 0; i < 5; ++i) enc.addEol();
  return enc.finish();
}

TEST(MhEncoder, WhiteLineIsMakeup1728AndTerminating0) {
  MhEncoder enc;
  enc.addLine(whiteLine());
  EXPECT_EQ(enc.finish(), bitBytes(runBits(MhColour::White, 1728) + kEolBits));
}

TEST(MhEncoder, LineStartingBlackBeginsWithAWhiteRunOf0) {
  MhLine line = whiteLine();
  // A 0 bit is black: 3Fh is 00111111, which leaves 1728 - 2 = 1726 white pixels for the last run.
  line[0] = 0x3F;  // two black pixels
  MhEncoder enc;
  enc.addLine(line);
  EXPECT_EQ(enc.finish(), bitBytes(runBits(MhColour::White, 0) + runBits(MhColour::Black, 2) +
                                   runBits(MhColour::White, 1726) + kEolBits));
}

TEST(MhEncoder, PagesDecodeToTheirBitmaps) {
  Bitmap page = noisePage(20, 7);
  for (const Bitmap& more : {rightEdgePage(30, 8), stripesPage(3), blackPage(2), whitePage(2)})
    page.insert(page.end(), more.begin(), more.end());
  Bytes mh = encodePage(page);
  DecodeTrace t = decodeAll(mh, MhSearch::Table);
  // The decoder turns the opening EOL into a white line, so page line y comes back as line y + 1.
  ASSERT_EQ(t.lines.size(), 1 + page.size() + whiteLinesAfterPage(mh, 6));
  for (size_t y = 0; y < page.size(); ++y) {
    EXPECT_TRUE(t.good[y + 1]) << y;
    EXPECT_EQ(t.lines[y + 1], page[y]) << y;
  }
}

TEST(MhEncoder, NetpbmReadsTheEncodedPage) {
  if (!haveTool("g3topbm")) GTEST_SKIP() << "g3topbm is not installed";
  Bitmap page = rightEdgePage(40, 11);
  std::optional<Bytes> pbm = runFilter("g3topbm", encodePage(page));
  ASSERT_TRUE(pbm);
  std::optional<Bitmap> back = fromPbm(*pbm);
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == page);
}

}  // namespace
}  // namespace lx::faxpic
