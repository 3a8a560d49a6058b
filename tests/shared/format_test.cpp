/*
 * Runs format strings through the formatter and compares the resulting bytes. Directives without
 * lasting state are rows in tables that one helper walks. The global width and the character
 * tables outlast a call, so the test that sets them also clears them. The last test checks how
 * fixed-capacity destinations cut the text.
 */
#include "shared/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/dates.h"

namespace lx {
namespace {

// Both views may point at temporaries, which live until the expectAll call ends.
struct Case {
  std::string_view format;
  std::vector<FormatArg> args;
  std::string_view expected;
};

void expectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(std::string_view(FormatText(c.format, c.args)), c.expected) << c.format;
}

// A positive width aligns right and keeps the tail of a long value, so 123456 in %3d gives 456. A
// negative width aligns left and keeps the head, so ABCDEF in %-3s gives ABC.
TEST(FormatStr, WidthFillAndAlignment) {
  expectAll({
      {"%5d", {-42}, "  -42"},
      {"%-5d", {-42}, "-42  "},
      {"%3d", {123456}, "456"},
      {"%-3s", {"ABCDEF"}, "ABC"},
      {"%3s", {"ABCDEF"}, "DEF"},
      {"%05d", {42}, "00042"},
      {"%0-5d", {42}, "42000"},
      {"%f*8s", {"AB"}, "******AB"},
      {"%f.-6s|", {"AB"}, "AB....|"},
      {"%d", {-2147483647 - 1}, "-2147483648"},
      {"%04x:%04x", {0x1234, 0xAB}, "1234:00AB"},
      {"%x", {0xFFFFFFFFu}, "FFFFFFFF"},
      {"%2d.%2d.%2d", {1, 12, 94}, " 1.12.94"},
      {"%sLX%06x", {"C:\\", 0xBEEF}, "C:\\LX00BEEF"},
      {"%-30s|", {"Name"}, "Name                          |"},
      {"%c%20s", {'>', "x"}, ">                   x"},
      {"%C%S%D%X", {'a', "b", 7, 255}, "ab7FF"},
      {"%999d", {1}, std::string(254, ' ') + "1"},
  });
}

// %1# moves to the argument at that zero-based index and reading goes on from there: with A, B, C
// the row %1#%s%s%0#%s takes B, C, then jumps back to A.
TEST(FormatStr, StringSlots) {
  const String* nil = nullptr;
  const String b = "B";
  expectAll({
      {"%5s|", {nil}, "     |"},
      {"[%s]", {static_cast<const char*>(nullptr)}, "[]"},
      {"[%s]", {&b}, "[B]"},
      {"[%s]", {42}, "[]"},  // a number slot is no string
      {"%1#%s %0#%s", {"A", "B"}, "B A"},
      {"%1#%s%s%0#%s", {"A", "B", "C"}, "BCA"},
  });
}

// In %9< the character after < is the fill, and the text is padded or cut to column 9. Without a
// number the text is cut before the last such character, or emptied if there is none; a negative
// number drops that many from the end.
TEST(FormatStr, RepeatAndColumnDirectives) {
  expectAll({
      {"%5:-", {}, "-----"},
      {"%:-", {}, ""},
      {"\xC3%!\x05\xC4\xB4", {}, "\xC3\xC4\xC4\xC4\xC4\xC4\xB4"},
      {"%s%9< |", {"12:3"}, "12:3     |"},
      {"%s%9< |", {"1234567890"}, "123456789|"},
      {"%s%<|", {"a|b|c"}, "a|b"},
      {"%s%<|", {"abc"}, ""},
      {"%s%-2<x", {"abcde"}, "abc"},
      {"%s%-9<x", {"abc"}, ""},
      {"%s%6<", {"ab"}, "ab    "},  // the column fill defaults to a space at the end
      {"%5d:%d %9< \xB3 %3d%% \xB3 %s \xB3",
       {12, 3, 100, "Einf"},
       "   12:3  \xB3 100% \xB3 Einf \xB3"},
  });
}

// An unknown letter still consumes an argument, so %q%d with 1 and 2 prints 2. Missing arguments
// read as zero, an empty string and a zero byte.
TEST(FormatStr, EndsAndUnknownDirectives) {
  expectAll({
      {"ab%", {}, "ab"},
      {"100%%", {}, "100%"},
      {"%q%d", {1, 2}, "2"},
      {"%M%d", {1, 2}, "2"},
      {"%?%d", {1, 2}, "2"},
      {"%5", {1}, ""},
      {"x%f", {}, "x"},
      {"x%!\x03", {}, "x"},
      {"%d%s%c|", {}, std::string_view("0\0|", 3)},
      {"%255:x%255:y", {}, std::string(255, 'x')},
      {"%200s%200s",
       {std::string(200, 'a'), std::string(200, 'b')},
       std::string(200, 'a') + std::string(55, 'b')},
  });
}

TEST(FormatStr, GlobalWidthTimeDateAndTables) {
  FormatWidth = 6;
  EXPECT_EQ(Format("%gd|%-gs|", {42, "ab"}), "    42|ab    |");
  FormatWidth = 1000;
  EXPECT_EQ(Format("%gd", {1}).size(), 255u);
  FormatWidth = 0;

  Word time = PackTime(12, 34, 56);
  Word date = PackDate(1, 1, 14);
  EXPECT_EQ(Format("%z", {time}), "12:34:56");
  EXPECT_EQ(Format("%k", {FormatArg::halves(date, dt_DayOfWeek | dt_Year)}), "Sa 01.01.94");
  EXPECT_EQ(Format("%-10K|", {FormatArg::halves(date, 0)}), "01.01.    |");

  SetCharTable(7, "xyz");
  // The halves are table number and zero-based index: 7 and 2 pick z.
  EXPECT_EQ(Format("%a%a%3a",
                   {FormatArg::halves(7, 0), FormatArg::halves(7, 2), FormatArg::halves(7, 1)}),
            "xz  y");
  EXPECT_EQ(Format("[%a%a]", {FormatArg::halves(7, 3), FormatArg::halves(8, 0)}), "[]");
  RemoveCharTable(7);
  EXPECT_EQ(Format("[%a]", {FormatArg::halves(7, 0)}), "[]");
}

TEST(FormatStr, CutsToTheDestinationCapacity) {
  Str05 small;
  FormatStr(small, "%s-%d", {"abc", 12345});
  EXPECT_EQ(small, "abc-1");
  String full;
  std::vector<FormatArg> args = {"x"};
  FormatStr(full, "%s%s", args);
  EXPECT_EQ(full, "x");
}

}  // namespace
}  // namespace lx
