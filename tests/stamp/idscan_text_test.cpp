// IDSCAN's texts and command tail.
#include <gtest/gtest.h>

#include "stamp/idscan_text.h"

namespace lx::stamp {
namespace {

TEST(IdscanText, BannerAndHelp) {
  EXPECT_EQ(idscanBanner().rfind("IDSCAN 1.00d ", 0), 0u);
  EXPECT_EQ(idscanBanner().substr(idscanBanner().size() - 2), "\r\n");
  EXPECT_EQ(idscanHelp(),
            "Syntax: idscan Filename [.ext] [/v]\r\n"
            "        [/v]   List only version-information\r\n"
            "        [.ext] Default extension is .EXE\r\n");
}

TEST(IdscanText, Listings) {
  ScanResult r;
  r.versionText = "3.01a LXDOS.EXE (0115)";
  r.copyright = "(c) 1995 Lumarex";
  // This value checks that the checksum keeps its leading zero and prints capital digits.
  r.chkSum = 0x0a0f;
  EXPECT_EQ(normalListing(r),
            "\r\n  Version\xFA\xFA\xFA: 3.01a LXDOS.EXE (0115)\r\n"
            "  Copyright\xFA: (c) 1995 Lumarex\r\n"
            "  Checksum\xFA\xFA: 0A0F\r\n\r\n");
  // Nine characters are filled to column 14; a longer name is not cut and still gets one space
  // before the bracket.
  EXPECT_EQ(shortListing("lxdos.exe", r),
            "LXDOS.EXE     [0A0F] Version: 3.01a LXDOS.EXE (0115)\r\n");
  EXPECT_EQ(shortListing("LONGERNAME.EXE", r).substr(0, 16), "LONGERNAME.EXE [");
  EXPECT_EQ(notFoundMessage("nix.exe"), "NIX.EXE: Path or File not found\r\n");
  EXPECT_EQ(unableToOpenMessage("C:\\X.EXE"), "Unable to open C:\\X.EXE\r\n");
}

// An empty or blank tail asks for help, and so does a question mark, which leaves the name read
// before it in place. A switch glued to the name, as in x.exe/v, is recognised but also stays in
// the name.
TEST(IdscanText, CommandTail) {
  struct Case {
    const char* tail;
    const char* name;
    bool help, versionOnly;
  } cases[] = {
      {"", "", true, false},
      {"   ", "", true, false},
      {" lxdos", "lxdos", false, false},
      {" *.EXE /V", "*.EXE", false, true},
      {" x.exe /v", "x.exe", false, true},
      {" x.exe/v", "x.exe/v", false, true},
      {" x ?", "x", true, false},
  };
  for (const Case& c : cases) {
    const IdscanArgs a = parseIdscanArgs(c.tail);
    EXPECT_EQ(a.name, c.name) << c.tail;
    EXPECT_EQ(a.help, c.help) << c.tail;
    EXPECT_EQ(a.versionOnly, c.versionOnly) << c.tail;
  }
  // The name is limited to 79 characters.
  EXPECT_EQ(parseIdscanArgs(" " + std::string(100, 'A')).name.size(), 79u);
}

}  // namespace
}  // namespace lx::stamp
