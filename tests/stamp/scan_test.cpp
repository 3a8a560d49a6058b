// The stamp scan over file images in memory.
#include <gtest/gtest.h>

#include <random>

#include "tests/stamp/memory_source.h"

namespace lx::stamp::test {
namespace {

using namespace std::string_literals;

// Lower-case letters cannot form the mixed-case keys by chance, and the fixed seed gives the same
// bytes on each run.
std::string filler(size_t n, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::string s(n, ' ');
  for (char& c : s) c = static_cast<char>('a' + rng() % 26);
  return s;
}

std::string stampBytes(const std::string& version, const std::string& copyright) {
  return "VeRsIoN="s + version + '\0' + "CoPyRiGhT=" + copyright + '\0';
}

TEST(StampScan, Checksums) {
  // 0x0201 xor 0x0403 is 0x0602; the next case drops its odd third byte.
  EXPECT_EQ(scanText("\x01\x02\x03\x04"s).chkSum, 0x0602);
  EXPECT_EQ(scanText("\x01\x02\x03"s).chkSum, 0x0201);
  const ScanResult empty = scanText("");
  EXPECT_EQ(empty.chkSum, 0);
  EXPECT_EQ(empty.versionText, "");
  EXPECT_EQ(empty.copyright, "");
}

TEST(StampScan, ChecksumIsTheXorOfAllWordsAcrossOverlappingBlocks) {
  // The sizes lie at, just above and far beyond one 1024-byte block, odd and even, so a word
  // counted twice in an overlap would show in the sum.
  for (size_t size : {1024u, 1025u, 2000u, 2001u, 5000u, 100001u}) {
    const std::string data = filler(size, static_cast<unsigned>(size));
    uint16_t expected = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
      expected ^= static_cast<uint16_t>(static_cast<uint8_t>(data[i]) |
                                        static_cast<uint8_t>(data[i + 1]) << 8);
    EXPECT_EQ(scanText(data).chkSum, expected) << size;
  }
}

TEST(StampScan, FindsTheStampWhereverItLies) {
  const std::string stamp = stampBytes("3.01a LXDOS.EXE (0115)", "(c) 1995 Lumarex");
  // At the start, across the first block boundary (key and text), inside the overlap,
  // at the very end of the file.
  for (size_t at : {0u, 1020u, 1017u, 1000u, 980u, 3000u}) {
    // At 1020 the block edge splits the key after VeRs, at 1017 it falls between the key and the
    // equals sign.
    const std::string data = filler(at) + stamp + filler(50);
    const ScanResult r = scanText(data);
    EXPECT_EQ(r.versionText, "3.01a LXDOS.EXE (0115)") << at;
    EXPECT_EQ(r.copyright, "(c) 1995 Lumarex") << at;
    EXPECT_FALSE(r.nlm);
  }
  // Without a closing zero the text runs to the end of the file.
  EXPECT_EQ(scanText(filler(2000) + "VeRsIoN=1.0 END").versionText, "1.0 END");
}

TEST(StampScan, TheStampNearerTheEndWins) {
  const std::string data = filler(100) + stampBytes("1.0 OLD.EXE (0001)", "old") + filler(3000) +
                           stampBytes("2.0 NEW.EXE (0002)", "new") + filler(100);
  const ScanResult r = scanText(data);
  EXPECT_EQ(r.versionText, "2.0 NEW.EXE (0002)");
  EXPECT_EQ(r.copyright, "new");
}

// One = after the key is skipped, and then one space, so two spaces leave one. Another character
// stays in the text, as in :raw. A line break inside the text is followed by twelve spaces, and
// 400 characters are cut to 255.
TEST(StampScan, TextForms) {
  EXPECT_EQ(scanText("xxVeRsIoN\0yy"s).versionText, "");
  EXPECT_EQ(scanText("xxVeRsIoN=  two\0"s).versionText, " two");
  EXPECT_EQ(scanText("xxVeRsIoN:raw\0"s).versionText, ":raw");
  EXPECT_EQ(scanText("CoPyRiGhT= Lumarex\0"s).copyright, "Lumarex");
  EXPECT_EQ(scanText("xxVeRsIoN=" + std::string(400, 'v')).versionText, std::string(255, 'v'));
  const ScanResult two = scanText("VeRsIoN=line one\r\nline two\0"s);
  EXPECT_EQ(two.versionText, "line one\r\n            line two");
}

TEST(StampScan, ShortListingSkipsTheCopyright) {
  ScanOptions o;
  o.versionOnly = true;
  const ScanResult r = scanText(stampBytes("1.00d IDSCAN.EXE (0102)", "(c)"), o);
  EXPECT_EQ(r.versionText, "1.00d IDSCAN.EXE (0102)");
  EXPECT_EQ(r.copyright, "");
}

TEST(StampScan, NetWareModuleRecord) {
  std::string nlm = filler(400);
  nlm.replace(0, 24, "NetWare Loadable Module\x1A"s);
  // 0x18 is the length, 24, of the text that follows. It becomes the version text, while the key
  // at 200 carries # and two numbers.
  nlm.replace(130, 26, "\x18Lumarex Fax Server 3.01a\0"s);
  nlm.replace(200, 10, "VeRsIoN#\x03\x01"s);
  nlm.replace(250, 20, "CoPyRiGhT=\x09(c) Luma\0"s);
  const ScanResult r = scanText(nlm);
  EXPECT_TRUE(r.nlm);
  EXPECT_EQ(r.versionText, "Lumarex Fax Server 3.01a");
  EXPECT_EQ(r.copyright, "(c) Luma");
}

TEST(StampScan, ProgressDotsAboutThirtyPerFile) {
  for (size_t size : {0u, 500u, 30720u * 3, 200000u, 1000000u}) {
    int dots = 0;
    ScanOptions o;
    o.onDot = [&] { ++dots; };
    scanText(filler(size), o);
    // A file of at most one block gives one dot; larger ones spread about thirty over their
    // length.
    if (size <= 1024) {
      EXPECT_EQ(dots, 1) << size;
    } else {
      EXPECT_GE(dots, 25) << size;
      EXPECT_LE(dots, 33) << size;
    }
  }
}

TEST(StampScan, KeysAreTheMixedCaseWords) {
  // The version key has no equals sign, since # may follow it instead.
  EXPECT_STREQ(versionKey(), "VeRsIoN");
  EXPECT_STREQ(copyrightKey(), "CoPyRiGhT=");
}

}  // namespace
}  // namespace lx::stamp::test
