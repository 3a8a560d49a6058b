/*
 * Checks the pure name functions, which need no drive: program names are made to fit 8.3, host
 * names are accepted only if they already fit, and masks are compared in FCB form.
 */
#include "platform/dos/dos_name.h"

#include <gtest/gtest.h>

namespace lx::dos {
namespace {

TEST(DosName, NormalizesProgramNames) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: refused
  } cases[] = {
      {"readme.txt", "README.TXT"},
      {"LONGFILENAME.TEXT", "LONGFILE.TEX"},
      {"FILE.", "FILE"},
      {"a", "A"},
      {"\x84rger.txt", "\x8ERGER.TXT"},
      {"A.B.C", nullptr},
      {".HIDDEN", nullptr},
      {"A B", nullptr},
      {"A|B", nullptr},
      {"*.TXT", nullptr},
      {"", nullptr},
      {"A\x01", nullptr},
  };
  // Overlong parts are cut, so LONGFILENAME.TEXT becomes LONGFILE.TEX; a second dot or a forbidden
  // character refuses the whole name.
  for (const auto& c : cases) {
    auto got = normalizeDosName(c.in);
    if (c.out) {
      ASSERT_TRUE(got) << c.in;
      EXPECT_EQ(*got, c.out) << c.in;
    } else {
      EXPECT_FALSE(got) << c.in;
    }
  }
  EXPECT_EQ(*normalizeDosName("*.t?t", true), "*.T?T");
}

TEST(DosName, HostEntriesMustBeStrict83) {
  EXPECT_EQ(*dosNameOfHostEntry("lxdos.exe"), "LXDOS.EXE");
  // The literals are split because a hex escape would swallow the "e" or "E" after it.
  EXPECT_EQ(*dosNameOfHostEntry("gr\xC3\xB6\xC3\x9F"
                                "e.txt"),
            "GR\x99\xE1"
            "E.TXT");
  // Unlike program names, overlong host names are refused, not cut, so two files cannot end up
  // with one DOS name.
  for (const char* invisible : {"longfilename.txt", "a.tar.gz", ".profile", "x.html", "a b",
                                "\xE2\x82\xAC.txt", "\xFF\xFE", "name."})
    EXPECT_FALSE(dosNameOfHostEntry(invisible)) << invisible;
  EXPECT_EQ(hostNameOfDosName("\x8ERGER.TXT"), "\xC3\x84RGER.TXT");
}

TEST(DosName, WildcardMasksMatchLikeDos) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README.TXT", true},   {"*.*", "README", true},
      {"*.TXT", "A.TXT", true},      {"*.TXT", "A.DOC", false},
      {"A?.*", "AB.C", true},        {"A?.*", "A.C", true},
      {"A?.*", "ABC.C", false},      {"*", "README", true},
      {"*", "README.TXT", false},    {"R*ME.TXT", "README.TXT", true},
      {"????????.???", "X.Y", true}, {"lx*.exe", "LXDOS.EXE", true},
  };
  // Short fields are padded with blanks, which "?" also matches: "A?.*" accepts A.C.
  for (const auto& c : cases)
    EXPECT_EQ(fcbMatches(toFcbName(c.mask), toFcbName(c.name)), c.match) << c.mask << " " << c.name;
}

}  // namespace
}  // namespace lx::dos
