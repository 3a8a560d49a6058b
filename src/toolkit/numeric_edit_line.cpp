#include "toolkit/numeric_edit_line.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "shared/numtext.h"

namespace lx {

namespace {

std::string_view trimmed(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

int digitOf(char c, int base) {
  int d = c >= '0' && c <= '9'   ? c - '0'
          : c >= 'A' && c <= 'F' ? c - 'A' + 10
          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                 : 99;
  return d < base ? d : -1;
}

// The longest leading part of `t` that is an integer within lo ... hi.
int64_t integerPrefix(std::string_view t, int64_t lo, int64_t hi) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  }
  int64_t value = 0;
  for (; i < t.size(); ++i) {
    int d = digitOf(t[i], base);
    if (d < 0) break;
    int64_t next = value * base + d;
    int64_t withSign = negative ? -next : next;
    if (withSign < lo || withSign > hi) break;
    value = next;
  }
  return negative ? -value : value;
}

// The longest leading part of `t` that is a decimal number with an optional fraction.
double realPrefix(std::string_view t) {
  std::string accepted;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) accepted.push_back(t[i++]);
  bool point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c < '0' || c > '9') {
      break;
    }
    accepted.push_back(c);
  }
  return std::strtod(accepted.c_str(), nullptr);
}

bool isZero(const TMultiRec& v, TVarArt kind) {
  switch (kind) {
    case TVarArt::vByte:
      return v.mByte == 0;
    case TVarArt::vWord:
      return v.mWord == 0;
    case TVarArt::vInteger:
      return v.mInteger == 0;
    case TVarArt::vLongInt:
      return v.mLongInt == 0;
    case TVarArt::vReal:
      return Real48ToDouble(v.mReal) == 0.0;
    default:
      return false;
  }
}

}  // namespace

bool ParseNumberText(std::string_view text, TVarArt kind, TMultiRec& v) {
  std::string_view t = trimmed(text);
  switch (kind) {
    case TVarArt::vByte:
      v.mByte = static_cast<Byte>(integerPrefix(t, 0, 0xFF));
      return true;
    case TVarArt::vWord:
      v.mWord = static_cast<Word>(integerPrefix(t, 0, 0xFFFF));
      return true;
    case TVarArt::vInteger:
      v.mInteger = static_cast<Integer>(integerPrefix(t, INT16_MIN, INT16_MAX));
      return true;
    case TVarArt::vLongInt:
      v.mLongInt = static_cast<LongInt>(integerPrefix(t, INT32_MIN, INT32_MAX));
      return true;
    case TVarArt::vReal:
      v.mReal = DoubleToReal48(realPrefix(t));
      return true;
    default:
      return false;
  }
}

TNumEditLine::TNumEditLine(int x, int y, int width, TVarArt kind, TMultiRec& v, Word extraFlags)
    : TEditLine(kNumLineFlags | extraFlags, x, y, width, width, nullptr, nullptr),
      value_(v),
      kind_(kind) {
  StartWith(BoundText());
}

String TNumEditLine::BoundText() const {
  if ((core_.Flags & el_ZeroEmpty) && isZero(value_, kind_)) return String();
  return ValueToStr(value_, kind_);
}

void TNumEditLine::WriteBound(std::string_view text) {
  ParseNumberText(text, kind_, value_);
}

bool TNumEditLine::SameAsBound(std::string_view text) const {
  TMultiRec parsed = value_;
  if (!ParseNumberText(text, kind_, parsed)) return true;
  return ValueToStr(parsed, kind_) == std::string_view(ValueToStr(value_, kind_));
}

}  // namespace lx
