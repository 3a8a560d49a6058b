/*
 * Checks the compile-time literal, the lenient conversion and the exact one, which returns nothing
 * when a character cannot be mapped.
 */
#include "shared/cp437.h"

#include <gtest/gtest.h>

using namespace lx::literals;

static_assert("f\u00fcr"_cp == std::string_view("f\x81r", 3));
// The literal keeps a raw byte that is not UTF-8.
static_assert("\xFC" "Beim"_cp == std::string_view("\xFC" "Beim", 5));
static_assert("\u2500\u2524"_cp == std::string_view("\xC4\xB4", 2));

TEST(Cp437, RoundTripsEveryByteThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(lx::utf8ToCp437(lx::cp437ToUtf8(one)), one) << b;
  }
}

TEST(Cp437, UnknownAndBrokenUtf8BecomeFallback) {
  EXPECT_EQ(lx::utf8ToCp437("a\u20ACb"), "a?b");
  EXPECT_EQ(lx::utf8ToCp437("x\xC3"), "x?");
  // 28h cannot continue the sequence begun by E2h, so it survives between two fallbacks.
  EXPECT_EQ(lx::utf8ToCp437("\xE2\x28\xA1"), "?(?");
}

TEST(Cp437, ExactConversionRefusesWhatItCannotMap) {
  EXPECT_EQ(lx::utf8ToCp437Exact("Gr\u00fc\u00dfe"), std::optional<std::string>("Gr\x81\xE1" "e"));
  EXPECT_EQ(lx::utf8ToCp437Exact("a\u20ACb"), std::nullopt);
  EXPECT_EQ(lx::utf8ToCp437Exact("x\xC3"), std::nullopt);
}
