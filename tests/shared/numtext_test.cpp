/*
 * Checks how numbers become text, and how doubles convert to and from the six-byte real format.
 * The width variants differ in what they do with a value that is too long, and one test changes
 * the global thousands separator and puts it back.
 */
#include "shared/numtext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace lx {
namespace {

TEST(NumText, DecimalForms) {
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(IntToStrW(42, 5), "   42");
  EXPECT_EQ(IntToStrW(123456, 3), "123456");
  EXPECT_EQ(IntToStrZ(7, 3), "007");
  EXPECT_EQ(IntToStrZ(-7, 4), "-007");
  EXPECT_EQ(IntToStrL(42, 4), "42  ");
  // The left-aligned form cuts to the width, while IntToStrW lets 123456 overrun 3.
  EXPECT_EQ(IntToStrL(12345, 2), "12");
  EXPECT_EQ(HexB(0x0A), "0A");
  EXPECT_EQ(HexW(0xBEEF), "BEEF");
}

TEST(NumText, ThousandGroups) {
  struct Case {
    int32_t v;
    std::string_view text;
  } cases[] = {{0, "0"},          {999, "999"},
               {1000, "1.000"},   {1234567, "1.234.567"},
               {-1234, "-1.234"}, {2147483647, "2.147.483.647"}};
  for (const Case& c : cases) EXPECT_EQ(IntToStrSep(c.v), c.text) << c.v;
  ThousandSep = '\'';
  EXPECT_EQ(IntToStrSep(10000), "10'000");
  ThousandSep = '.';
}

TEST(NumText, ValueOfMultiRecByKind) {
  TMultiRec v{};
  // The members overlay each other, so the same 0xFFFF reads as 65535, -1 or 255 by kind.
  v.mWord = 0xFFFF;
  EXPECT_EQ(ValueToStr(v, TVarArt::vWord), "65535");
  EXPECT_EQ(ValueToStr(v, TVarArt::vInteger), "-1");
  EXPECT_EQ(ValueToStr(v, TVarArt::vByte), "255");
  v.mLongInt = -100000;
  EXPECT_EQ(ValueToStr(v, TVarArt::vLongInt), "-100000");
  v.mReal = DoubleToReal48(-3.14159);
  EXPECT_EQ(ValueToStr(v, TVarArt::vReal), "-3.14");
  EXPECT_EQ(ValueToStr(v, TVarArt::vString), "");
  EXPECT_EQ(ValueToStr(v, static_cast<TVarArt>(200)), "");
}

TEST(NumText, Real48KnownEncodings) {
  // 1.0 is exponent 0x81 with an empty mantissa; the sign sits in the last byte.
  EXPECT_EQ(DoubleToReal48(1.0), (Real48{0x81, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DoubleToReal48(-2.0), (Real48{0x82, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(DoubleToReal48(0.5), (Real48{0x80, 0, 0, 0, 0, 0}));
  // 0x40 is the top mantissa bit, worth one half, so 1.0 becomes 1.5.
  EXPECT_EQ(Real48ToDouble(Real48{0x81, 0, 0, 0, 0, 0x40}), 1.5);
  // An exponent byte of zero means 0.0, whatever the mantissa holds.
  EXPECT_EQ(Real48ToDouble(Real48{0, 1, 2, 3, 4, 5}), 0.0);
  EXPECT_NEAR(Real48ToDouble(DoubleToReal48(1234.5678)), 1234.5678, 1e-8);
  EXPECT_EQ(DoubleToReal48(1e300)[0], 255);  // saturates
  EXPECT_EQ(DoubleToReal48(1e-300), Real48{});
}

}  // namespace
}  // namespace lx
