/*
 * Checks the run-length coding of one 216-byte line, the header fields and the smallest complete
 * file. The local encode keeps just the bytes that encodePcxLine reports as written, so the tests
 * compare exact output.
 */
#include "faxpic/pcx_writer.h"

#include <gtest/gtest.h>

#include "fax_testkit.h"
#include "faxpic/page_converter.h"

namespace lx::faxpic {
namespace {

using testkit::Bytes;

Bytes encode(const MhLine& line) {
  std::array<uint8_t, kPcxLineMax> out{};
  return Bytes(out.begin(), out.begin() + static_cast<long>(encodePcxLine(line, out)));
}

TEST(PcxLine, WhiteLineIsCutIntoRunsOf63Bytes) {
  // A count byte is C0h plus the run length: 216 = 3 * 63 + 27, so three pairs start with FFh and
  // the last with DBh.
  EXPECT_EQ(encode(testkit::whiteLine()), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDB, 0xFF}));
}

TEST(PcxLine, SingleBytesOfC0hAndAboveArePairs) {
  MhLine line;
  for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint8_t>(i % 2 ? 0x3F : 0xC5);
  Bytes coded = encode(line);
  // C5h has both top bits set and would read as a count, so it needs C1h before it; 3Fh stands
  // alone. Each two bytes become three.
  ASSERT_EQ(coded.size(), 108u * 3);
  EXPECT_EQ(Bytes(coded.begin(), coded.begin() + 6), (Bytes{0xC1, 0xC5, 0x3F, 0xC1, 0xC5, 0x3F}));
}

TEST(PcxLine, RunsStopAtTheLineEnd) {
  MhLine line{};
  line.fill(0x00);
  line[0] = 0x12;
  line[1] = 0x12;
  // 2 of 12h, then 214 zero bytes: 63 + 63 + 63 + 25.
  EXPECT_EQ(encode(line), (Bytes{0xC2, 0x12, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xD9, 0x00}));
}

TEST(PcxHeader, FieldsOfAMonochromeFaxPicture) {
  PcxHeader h;
  const auto& b = h.bytes();
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 16),
            (Bytes{10, 2, 1, 1, 0, 0, 0, 0, 0xBF, 0x06, 0, 0, 0x80, 0x02, 0xC8, 0}));
  EXPECT_EQ(b[65], 1);
  EXPECT_EQ(b[66], 216);
  EXPECT_EQ(b[67], 0);
  h.setLineCount(0);
  EXPECT_EQ(h.maxY(), 0);
  // `b` refers to the header's own bytes, so it shows the new maximum: 1099 is 044Bh, low byte
  // first.
  h.setLineCount(1100);
  EXPECT_EQ(h.maxY(), 1099);
  EXPECT_EQ(b[10], 0x4B);
  EXPECT_EQ(b[11], 0x04);
  h.setLineCount(70000);
  // 69999 does not fit the 16-bit field and is held at its largest value instead of wrapping.
  EXPECT_EQ(h.maxY(), 0xFFFF);
}

TEST(PageConverter, EmptyDataGivesOneLineAndMaximumY0) {
  Bytes pcx = convertPageToPcx({});
  std::string error;
  testkit::PcxPicture pic = testkit::readPcx(pcx, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(pic.maxY, 0);
  ASSERT_EQ(pic.lines.size(), 1u);
  EXPECT_EQ(pic.lines[0], testkit::whiteLine());
}

}  // namespace
}  // namespace lx::faxpic
