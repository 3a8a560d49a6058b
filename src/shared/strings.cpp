/*
 * Builds, measures, compares and splits CP437 text, taking views and returning new bounded
 * Strings, so the input is never changed. Padding and centring rest on VisibleLength, which tells
 * screen columns from stored bytes, and case-blind comparison rests on UpperASM. Searches return
 * 1-based positions.
 */
#include "shared/strings.h"

#include <algorithm>

namespace lx {

namespace {
constexpr size_t kMaxLength = 255;
constexpr size_t kScreenLine = 80;
}  // namespace

String Pad(std::string_view s, size_t n) {
  // Limiting n to the capacity first keeps the fill count exact: "AB" with n 5 gets 3 spaces.
  n = std::min(n, kMaxLength);
  String r(s.substr(0, n));
  r.append(n - r.size(), ' ');
  return r;
}

String Spaces(size_t n) {
  return FillStr(' ', n);
}

String FillStr(char c, size_t n) {
  String r;
  r.append(n, c);
  return r;
}

String TrimRight(std::string_view s) {
  size_t n = s.find_last_not_of(' ');
  return n == std::string_view::npos ? String() : String(s.substr(0, n + 1));
}

// Counts columns in one pass: "~A~bc" is 5 bytes but 3 columns. A 0x01 as the last byte has
// nothing to show and adds none.
size_t VisibleLength(std::string_view s) {
  size_t columns = 0;
  bool inRun = false;
  for (size_t i = 0; i < s.size(); ++i) {
    switch (s[i]) {
      case '\x01':
        if (++i < s.size()) ++columns;
        break;
      case '\0':
        if (!inRun) ++i;  // the attribute byte of the run
        inRun = !inRun;
        break;
      case '~':
        break;
      default:
        ++columns;
    }
  }
  return columns;
}

String PadVisible(std::string_view s, size_t n) {
  // Widens the target by the bytes that take no column: "~Ab~" has 4 bytes and 2 columns, so n 5
  // pads to 7 bytes, which show as 5 columns.
  return Pad(s, n + s.size() - std::min(VisibleLength(s), s.size()));
}

String CenterStr(std::string_view s, size_t n) {
  String text = TrimRight(s.substr(0, kScreenLine));
  size_t visible = VisibleLength(text);
  // An odd remainder goes to the right: "AB" in 7 columns gets 2 spaces before and 3 after.
  String r = Spaces(n > visible ? (n - visible) / 2 : 0);
  r.append(text);
  r = PadVisible(r, n);
  r.setLength(std::min(r.size(), kScreenLine));
  return r;
}

char UpperASM(char c) {
  // The umlaut codes lie above 0x7F and would be negative in a signed char, matching none of these
  // cases.
  switch (static_cast<unsigned char>(c)) {
    case 0x81:  // ü
      return '\x9A';
    case 0x84:  // ä
      return '\x8E';
    case 0x94:  // ö
      return '\x99';
    default:
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

String UpperString(std::string_view s) {
  String r(s);
  UpperSelf(r);
  return r;
}

CompareType CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(UpperASM(a[i]));
    auto y = static_cast<unsigned char>(UpperASM(b[i]));
    // Bytes compare unsigned after folding, so umlauts sort after Z. If one text begins the other,
    // the shorter is Less.
    if (x != y) return x < y ? CompareType::Less : CompareType::Greater;
  }
  if (a.size() == b.size()) return CompareType::Equal;
  return a.size() < b.size() ? CompareType::Less : CompareType::Greater;
}

size_t PosChar(char c, std::string_view s) {
  size_t i = s.find(c);
  // An absent character gives the same result as one found at the end: in "ab", both 'b' and 'x'
  // give 2.
  return i == std::string_view::npos ? s.size() : i + 1;
}

size_t PosBefore(char c, std::string_view s) {
  size_t i = s.find(c);
  return i == std::string_view::npos ? s.size() : i;
}

size_t PosFrom(std::string_view sub, std::string_view s, size_t start) {
  if (sub.empty()) return 0;
  // A start of 0 acts like 1. The result counts from the beginning of s: "bc" in "abcabc" from 3
  // gives 5.
  size_t from = start > 0 ? start - 1 : 0;
  if (from >= s.size()) return 0;
  size_t i = s.find(sub, from);
  return i == std::string_view::npos ? 0 : i + 1;
}

size_t CountChar(std::string_view s, char c) {
  return static_cast<size_t>(std::count(s.begin(), s.end(), c));
}

String FieldOf(std::string_view s, size_t n, char delim) {
  if (n == 0) return String();
  // Drops one field with its delimiter per round: for "a;b;c" and n 2, "a;" goes and "b" is
  // returned. A missing field and an empty one look the same.
  for (size_t skip = 1; skip < n; ++skip) {
    size_t d = s.find(delim);
    if (d == std::string_view::npos) return String();
    s.remove_prefix(d + 1);
  }
  return String(s.substr(0, s.find(delim)));
}

String LineOf(std::string_view s, size_t n) {
  return FieldOf(s, n, kLineSeparator);
}

String ReplaceSpaces(std::string_view s, char c) {
  String r(s);
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i] == ' ') r[i] = c;
  return r;
}

}  // namespace lx
