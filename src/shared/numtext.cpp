/*
 * Formats numbers through Printed, a bounded snprintf, and converts between double and the 6-byte
 * real. Zero-filled and grouped forms take the digits from Magnitude and put the sign in front
 * themselves. ValueToStr reads the member named by the kind the caller passes and does not check
 * that choice.
 */
#include "shared/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shared/strings.h"

namespace lx {

char ThousandSep = '.';

namespace {

constexpr size_t kNumberText = 80;
constexpr double kMantissaScale = 549755813888.0;  // 2^39

String Printed(const char* format, auto... values) {
  char buf[64];
  // snprintf returns the length the full text would need, so it is limited to what buf holds.
  int n = std::snprintf(buf, sizeof buf, format, values...);
  size_t len = n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof buf - 1);
  return String(std::string_view(buf, len));
}

String Magnitude(int32_t v) {
  // Widening first matters for -2147483648, whose magnitude does not fit in a signed 32-bit value.
  return Printed("%lld", static_cast<long long>(std::llabs(static_cast<long long>(v))));
}

}  // namespace

String IntToStr(int32_t v) {
  return Printed("%ld", static_cast<long>(v));
}

String IntToStrW(int32_t v, size_t w) {
  String digits = IntToStr(v);
  String r;
  if (w > digits.size()) r.append(w - digits.size(), ' ');
  return r.append(digits);
}

String IntToStrZ(int32_t v, size_t w) {
  String r(v < 0 ? "-" : "");
  String digits = Magnitude(v);
  // The sign counts towards w: -5 in width 4 gives "-005".
  if (w > digits.size() + r.size()) r.append(w - digits.size() - r.size(), '0');
  return r.append(digits);
}

String IntToStrL(int32_t v, size_t w) {
  return Pad(IntToStr(v), w);
}

String IntToStrSep(int32_t v) {
  String digits = Magnitude(v);
  String r(v < 0 ? "-" : "");
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where the digits still to come are a multiple of three: for 1234567 at i
    // = 1 and i = 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) r += ThousandSep;
    r += digits[i];
  }
  r.setLength(std::min(r.size(), kNumberText));
  return r;
}

String HexB(uint8_t b) {
  return Printed("%02X", static_cast<unsigned>(b));
}
String HexW(uint16_t w) {
  return Printed("%04X", static_cast<unsigned>(w));
}

String ValueToStr(const TMultiRec& v, TVarArt kind) {
  switch (kind) {
    case TVarArt::vByte:
      return IntToStr(v.mByte);
    case TVarArt::vWord:
      return IntToStr(v.mWord);
    case TVarArt::vInteger:
      return IntToStr(v.mInteger);
    case TVarArt::vLongInt:
      return IntToStr(v.mLongInt);
    case TVarArt::vReal: {
      String r = Printed("%.2f", Real48ToDouble(v.mReal));
      r.setLength(std::min(r.size(), kNumberText));
      return r;
    }
    default:
      return String();
  }
}

double Real48ToDouble(const Real48& r) {
  if (r[0] == 0) return 0.0;
  uint64_t mantissa = static_cast<uint64_t>(r[5] & 0x7F) << 32;
  for (int i = 4; i >= 1; --i) mantissa |= static_cast<uint64_t>(r[i]) << (8 * (i - 1));
  // The leading 1 is implied and not stored: exponent byte 130 with mantissa 2^37 is 1.25 * 2^1 =
  // 2.5.
  double value = std::ldexp(1.0 + static_cast<double>(mantissa) / kMantissaScale, r[0] - 129);
  return (r[5] & 0x80) ? -value : value;
}

Real48 DoubleToReal48(double d) {
  Real48 r{};
  if (d == 0.0 || std::isnan(d)) return r;
  bool negative = d < 0;
  int e = 0;
  double f = std::frexp(std::fabs(d), &e);  // |d| = f * 2^e, f in [0.5, 1)
  // The stored form is 1.x and not 0.5 to 1, so f is doubled and the bias drops from 129 to 128.
  // For 2.5, f = 0.625 and e = 2 give exponent 130 and the fraction 0.25.
  int exponent = e + 128;
  uint64_t mantissa = 0;
  if (!std::isinf(d)) {
    mantissa = static_cast<uint64_t>(std::llround((2.0 * f - 1.0) * kMantissaScale));
    // Rounding can reach 2^39, which is the next power of two with an empty mantissa.
    if (mantissa >> 39) {
      mantissa = 0;
      ++exponent;
    }
  }
  // Tested after the carry, which may just have lifted the exponent to 1; magnitudes that are
  // still too small become zero.
  if (exponent <= 0) return r;
  if (exponent > 255 || std::isinf(d)) {
    exponent = 255;
    mantissa = (uint64_t{1} << 39) - 1;
  }
  r[0] = static_cast<uint8_t>(exponent);
  for (int i = 1; i <= 4; ++i) r[i] = static_cast<uint8_t>(mantissa >> (8 * (i - 1)));
  r[5] = static_cast<uint8_t>(((mantissa >> 32) & 0x7F) | (negative ? 0x80 : 0));
  return r;
}

}  // namespace lx
