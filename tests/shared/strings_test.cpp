/*
 * Covers the text helpers and the path helpers. Long results are cut to a capacity instead of
 * failing, positions and field numbers count from 1, and widths for markup text count the columns
 * shown rather than the bytes.
 */
#include "shared/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "shared/cp437.h"
#include "shared/paths.h"

namespace lx {
namespace {

using namespace lx::literals;

TEST(Strings, FillingAndTrimming) {
  EXPECT_EQ(Pad("abc", 5), "abc  ");
  EXPECT_EQ(Pad("abcdef", 2), "ab");
  EXPECT_EQ(Pad("x", 1000).size(), 255u);
  EXPECT_EQ(Spaces(3), "   ");
  EXPECT_EQ(FillStr('\xC4', 2), "\xC4\xC4");
  EXPECT_EQ(TrimRight("ab  "), "ab");
  EXPECT_EQ(TrimRight("   "), "");

  Str10 s = "ab   ";
  TrimRightSelf(s);
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(s.data()[2], '\0');  // removed positions are cleared
  s = "  cd ";
  TrimLeft(s);
  EXPECT_EQ(s, "cd ");
  PadSelf(s, 20);
  EXPECT_EQ(s.size(), 10u);  // cut to the capacity of the destination
}

// A tilde and an attribute take no column. In a, 0, 0x1F, b, c, 0, d the two zeros and the
// attribute byte drop out, leaving four; 0x01 makes the next byte a literal, so the tilde after it
// counts.
TEST(Strings, VisibleLengthSkipsMarkup) {
  struct Case {
    std::string_view text;
    size_t columns;
  } cases[] = {
      {"~F10~-Neu", 7},
      {std::string_view("\x01~", 2), 1},
      {std::string_view("a\0\x1F"
                        "bc\0d",
                        7),
       4},                               // attribute run: only b, c, d
      {std::string_view("\x01", 1), 0},  // a literal marker at the end
      {std::string_view("x\0", 2), 1},   // a run start without attribute
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VisibleLength(c.text), c.columns) << c.text;

  EXPECT_EQ(PadVisible("~F1~", 4), "~F1~  ");
  // Trailing spaces go first: ab in 6 columns gets two on each side.
  EXPECT_EQ(CenterStr("ab  ", 6), "  ab  ");
  EXPECT_EQ(CenterStr("~X~", 5), "  ~X~  ");
  EXPECT_EQ(CenterStr("toolong", 3), "too");
  EXPECT_EQ(CenterStr(std::string(100, 'q'), 200).size(), 80u);
}

TEST(Strings, UpperCaseKnowsOnlyTheUmlauts) {
  EXPECT_EQ(UpperString("straße öl"_cp), "STRAßE ÖL"_cp);
  EXPECT_EQ(UpperString("äöüé"_cp), "ÄÖÜé"_cp);
  Str10 s = "über"_cp;
  UpperSelf(s);
  EXPECT_EQ(s, "ÜBER"_cp);
}

TEST(Strings, CompareTextIgnoresCase) {
  EXPECT_EQ(CompareText("Müller"_cp, "MÜLLER"_cp), CompareType::Equal);
  EXPECT_EQ(CompareText("abc", "ABCD"), CompareType::Less);
  EXPECT_EQ(CompareText("abd", "ABC"), CompareType::Greater);
  EXPECT_EQ(CompareText("z", "\x81"), CompareType::Less);  // bytes compare unsigned
  EXPECT_EQ(CompareText("", ""), CompareType::Equal);
}

TEST(Strings, Searching) {
  EXPECT_EQ(PosChar('b', "abc"), 2u);
  // A missing character gives the length of the text, not 0, so 3 here does not by itself mean a
  // match.
  EXPECT_EQ(PosChar('z', "abc"), 3u);
  EXPECT_EQ(PosChar('z', ""), 0u);
  EXPECT_EQ(PosBefore('b', "abc"), 1u);
  EXPECT_EQ(PosBefore('z', "abc"), 3u);
  // The search starts at the given position: from 2 the match at 1 is passed over and the one at 4
  // found.
  EXPECT_EQ(PosFrom("ab", "abxab", 2), 4u);
  EXPECT_EQ(PosFrom("ab", "abxab", 1), 1u);
  EXPECT_EQ(PosFrom("ab", "abxab", 9), 0u);
  EXPECT_EQ(PosFrom("", "abc", 1), 0u);
  EXPECT_EQ(CountChar("a;b;;c", ';'), 3u);
  EXPECT_EQ(ReplaceSpaces("a b c", '_'), "a_b_c");
}

TEST(Strings, FieldsAndLines) {
  EXPECT_EQ(FieldOf("a;b;c", 2, ';'), "b");
  EXPECT_EQ(FieldOf("a;b;c", 3, ';'), "c");
  // Field numbers out of range give an empty string, the same as an empty field.
  EXPECT_EQ(FieldOf("a;b", 5, ';'), "");
  EXPECT_EQ(FieldOf("a;;c", 2, ';'), "");
  EXPECT_EQ(FieldOf("a;b", 0, ';'), "");
  EXPECT_EQ(LineOf("single line", 1), "single line");
  // 0xFC separates the lines.
  EXPECT_EQ(LineOf("eins\xFCzwei\xFC"
                   "drei",
                   2),
            "zwei");
}

TEST(Paths, JoinReducesBackslashesAndDropsSpaces) {
  EXPECT_EQ(JoinPath("C:\\DIR\\", "\\A B.TXT"), "C:\\DIR\\AB.TXT");
  EXPECT_EQ(JoinPath("C:\\DIR", "FILE"), "C:\\DIR\\FILE");
  EXPECT_EQ(JoinPath(std::string(100, 'D'), std::string(100, 'N')).size(), 80u);
}

// The root keeps its backslash, while a deeper directory loses it; without a backslash the colon
// ends the directory, as in C:FILE.
TEST(Paths, DirectoryAndName) {
  struct Case {
    std::string_view path, dir, name;
  } cases[] = {
      {"C:\\FILE", "C:\\", "FILE"},
      {"C:\\A\\FILE", "C:\\A", "FILE"},
      {"C:FILE", "C:", "FILE"},
      {"FILE.TXT", "", "FILE.TXT"},
      {"SYS:LUMAREX\\X.DAT", "SYS:LUMAREX", "X.DAT"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirOfPath(c.path), c.dir) << c.path;
    EXPECT_EQ(NameOfPath(c.path), c.name) << c.path;
  }
  EXPECT_EQ(NameOfPath(std::string(100, 'n')).size(), 64u);
}

}  // namespace
}  // namespace lx
