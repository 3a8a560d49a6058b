// Numbers as text: decimal (plain, aligned, zero-filled, grouped), hexadecimal, and the
// value of a TMultiRec by its kind. Also the 6-byte real that TMultiRec::mReal holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

// Inserted between groups of three digits by IntToStrSep; initially '.'.
extern char ThousandSep;

String IntToStr(int32_t v);
String IntToStrW(int32_t v, size_t w);  // right-aligned in w columns, never cut
String IntToStrZ(int32_t v, size_t w);  // as IntToStrW with zeros (after any sign)
String IntToStrL(int32_t v, size_t w);  // left-aligned, exactly w long
String IntToStrSep(int32_t v);          // 1234567 -> "1.234.567"; a sign stays in front
String HexB(uint8_t b);
String HexW(uint16_t w);
// vByte, vWord, vInteger, vLongInt and vReal (two decimals); other kinds give "".
String ValueToStr(const TMultiRec& v, TVarArt kind);

// The 6-byte real: exponent byte (bias 129, 0 = zero), then 39 mantissa bits and the
// sign in the top bit of the last byte.
using Real48 = std::array<uint8_t, 6>;
double Real48ToDouble(const Real48& r);
Real48 DoubleToReal48(double d);  // out-of-range magnitudes saturate; NaN gives zero

}  // namespace lx
