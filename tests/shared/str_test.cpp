/*
 * Covers the fixed-capacity string: text that does not fit is cut silently, both at compile time
 * and at run time. Comparisons go byte by byte across capacities, and the record form stores a
 * length byte before the characters.
 */
#include "shared/str.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace lx {
namespace {

static_assert(Str05("abcdefgh") == "abcde");
static_assert(Str05("abc").append("defg").size() == 5);
static_assert(Str03(Str10("longer")) == "lon");

TEST(Str, AssignmentAndAppendCutToCapacity) {
  Str08 s = std::string("0123456789");
  EXPECT_EQ(s, "01234567");
  s = "ab";
  s += 'c';
  // Three of eight places are taken, so five of the twenty dots fit.
  s.append(20, '.');
  EXPECT_EQ(s, "abc.....");
  EXPECT_EQ(s[0], 'a');
  EXPECT_EQ(s[200], '\0');
  String big(std::string(300, 'x'));
  EXPECT_EQ(big.size(), 255u);
  EXPECT_EQ((big + "more").size(), 255u);
  EXPECT_EQ(std::string_view("a") + Str05("b") + Str10("c") + "d", "abcd");
  Str01 one = static_cast<const char*>(nullptr);
  EXPECT_TRUE(one.empty());
}

TEST(Str, ComparesAsBytes) {
  Str10 a =
      "\x81"
      "ber";  // CP437 bytes above 0x7F compare unsigned
  Str20 b = "zz";
  EXPECT_TRUE(a > b);
  EXPECT_TRUE(b == Str05("zz"));
  EXPECT_TRUE(std::string_view("zz") == b);
}

TEST(Str, RecordFormIsLengthByteThenCapacityBytes) {
  Str05 s = "hey";
  std::array<uint8_t, Str05::kRecordSize> rec{};
  s.toRecord(rec.data());
  EXPECT_EQ(rec[0], 3);
  EXPECT_EQ(rec[1], 'h');
  rec[0] = 250;  // damaged length byte from a file
  // The length 250 is brought down to the capacity of 5.
  EXPECT_EQ(Str05::fromRecord(rec.data()).size(), 5u);
}

}  // namespace
}  // namespace lx
