// The Windows ANSI code page (1252). Windows programs keep their texts in it; the dialog
// layer converts to CP437 where a text reaches the PC's text screen. The literal suffix
// _ansi turns a UTF-8 source literal into its ANSI bytes at compile time:
//   constexpr std::string_view t = "für"_ansi;   // 'ü' becomes 0xFC
// Escapes that do not form UTF-8 ("\x0A") pass through; a character the code page lacks
// is a compile error.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/cp437.h"

namespace lx::win {

// Unicode of the bytes 80h..9Fh (0 where the code page leaves a byte undefined); the
// bytes A0h..FFh are the Latin-1 characters of the same number.
inline constexpr std::array<char32_t, 32> kAnsiHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr char32_t ansiToUnicode(uint8_t b) {
  if (b >= 0x80 && b < 0xA0) return kAnsiHigh[b - 0x80];
  return b;
}

constexpr int ansiFromUnicode(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kAnsiHigh[static_cast<size_t>(i)] == cp && cp != 0) return 0x80 + i;
  return -1;
}

// AnsiToOem / OemToAnsi: a character without a form in the other code page becomes '?'.
std::string ansiToCp437(std::string_view ansi);
std::string cp437ToAnsi(std::string_view cp437);
// AnsiUpper / AnsiLower: a to z and the accented letters of the code page.
std::string ansiUpper(std::string_view ansi);
std::string ansiLower(std::string_view ansi);
// Equal texts without regard to case (lstrcmpi's answer of 0).
bool sameAnsiText(std::string_view a, std::string_view b);

namespace detail {

template <lx::detail::Utf8Literal S>
consteval lx::detail::CpBytes<S.capacity> toAnsi() {
  lx::detail::CpBytes<S.capacity> out;
  const size_t end = S.capacity - 1;
  for (size_t i = 0; i < end;) {
    unsigned char c = static_cast<unsigned char>(S.text[i]);
    char32_t cp = 0;
    size_t len = c < 0x80 ? 0 : lx::detail::utf8SequenceAt(S, i, cp);
    if (len == 0) {
      out.data[out.size++] = S.text[i++];
      continue;
    }
    int mapped = ansiFromUnicode(cp);
    if (mapped < 0) throw "character has no ANSI form";
    out.data[out.size++] = static_cast<char>(mapped);
    i += len;
  }
  return out;
}

template <lx::detail::Utf8Literal S>
inline constexpr auto kAnsiLiteral = toAnsi<S>();

}  // namespace detail

inline namespace literals {
template <lx::detail::Utf8Literal S>
constexpr std::string_view operator""_ansi() {
  return {detail::kAnsiLiteral<S>.data, detail::kAnsiLiteral<S>.size};
}
}  // namespace literals

}  // namespace lx::win
