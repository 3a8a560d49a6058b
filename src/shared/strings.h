// Small string routines on CP437 text: filling and trimming, visible length of texts
// with the toolkit's highlight markup, German-aware upper case and comparison,
// searching and field splitting. Results are Strings (cut at 255); no routine fails.
//
// Markup skipped by the visible-length routines: '~' toggles highlighting (no column);
// 0x01 shows the next byte literally (one column); 0x00 + attribute starts a run in
// that attribute and a second 0x00 ends it (no columns for these bytes).
#pragma once

#include <cstddef>
#include <string_view>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

inline constexpr char kLineSeparator = '\xFC';  // between the lines of a message text

// Filling and trimming.
String Pad(std::string_view s, size_t n);  // exactly n long: cut or space-filled
String Spaces(size_t n);
String FillStr(char c, size_t n);
String TrimRight(std::string_view s);
String PadVisible(std::string_view s, size_t n);  // visible length n
String CenterStr(std::string_view s, size_t n);   // centred in n columns, at most 80
size_t VisibleLength(std::string_view s);

template <size_t N>
void PadSelf(Str<N>& s, size_t n) {
  s = Pad(s, n);
}
// Removes trailing spaces and overwrites the removed positions with 0.
template <size_t N>
void TrimRightSelf(Str<N>& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') s[--n] = '\0';
  s.setLength(n);
}
template <size_t N>
void TrimLeft(Str<N>& s) {
  std::string_view v = s;
  size_t i = v.find_first_not_of(' ');
  s = i == std::string_view::npos ? std::string_view() : v.substr(i);
}

// Case and comparison: a..z and the umlauts ä ö ü; everything else (ß too) stays.
char UpperASM(char c);
String UpperString(std::string_view s);
template <size_t N>
void UpperSelf(Str<N>& s) {
  for (size_t i = 0; i < s.size(); ++i) s[i] = UpperASM(s[i]);
}
CompareType CompareText(std::string_view a, std::string_view b);

// Searching and splitting. Positions are 1-based.
size_t PosChar(char c, std::string_view s);    // length of s when absent, 0 when s empty
size_t PosBefore(char c, std::string_view s);  // PosChar - 1, length of s when absent
size_t PosFrom(std::string_view sub, std::string_view s, size_t start);  // 0 when absent
size_t CountChar(std::string_view s, char c);
String FieldOf(std::string_view s, size_t n, char delim);  // n-th field, 1-based
String LineOf(std::string_view s, size_t n);               // n-th line of a message text
String ReplaceSpaces(std::string_view s, char c);

}  // namespace lx
