// Code page 437 <-> Unicode. Texts inside the programs are CP437 bytes; conversion
// happens only at the terminal and at host file names. The literal suffix _cp turns a
// UTF-8 source literal into its CP437 bytes at compile time:
//   constexpr std::string_view t = "Einstellungen für"_cp;   // 'ü' becomes 0x81
// Bytes that do not form UTF-8 (written as escapes, "\xFC") pass through unchanged;
// a character that CP437 lacks is a compile error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lx {

// Glyph of every CP437 byte as the PC shows it (00h..1Fh and 7Fh as their symbols;
// 00h as a space-like blank is left to the renderer).
inline constexpr std::array<char32_t, 256> kCp437Glyph = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr int cp437FromUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 0; i < 256; ++i)
    if (kCp437Glyph[static_cast<size_t>(i)] == cp) return i;
  return -1;
}

// Appends the UTF-8 form of one CP437 byte.
void appendUtf8(std::string& out, uint8_t cp437Byte);
// CP437 text as UTF-8 (control bytes as their glyphs).
std::string cp437ToUtf8(std::string_view cp437);
// UTF-8 text as CP437; characters CP437 lacks become `fallback`.
std::string utf8ToCp437(std::string_view utf8, char fallback = '?');
// UTF-8 text as CP437, or nothing when it is not valid UTF-8 or has a character CP437 lacks.
std::optional<std::string> utf8ToCp437Exact(std::string_view utf8);

namespace detail {

template <size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  static constexpr size_t capacity = N;
};

template <size_t N>
struct CpBytes {
  char data[N]{};
  size_t size = 0;
};

// Length of a valid UTF-8 sequence starting at i, or 0.
template <size_t N>
constexpr size_t utf8SequenceAt(const Utf8Literal<N>& s, size_t i, char32_t& cp) {
  const size_t end = N - 1;
  auto b = [&](size_t k) { return static_cast<unsigned char>(s.text[k]); };
  unsigned char c = b(i);
  size_t len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (len == 0 || i + len > end) return 0;
  cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  return len;
}

template <Utf8Literal S>
consteval CpBytes<S.capacity> toCp437() {
  CpBytes<S.capacity> out;
  const size_t end = S.capacity - 1;
  for (size_t i = 0; i < end;) {
    unsigned char c = static_cast<unsigned char>(S.text[i]);
    char32_t cp = 0;
    size_t len = c < 0x80 ? 0 : utf8SequenceAt(S, i, cp);
    if (len == 0) {
      out.data[out.size++] = S.text[i++];
      continue;
    }
    int mapped = cp437FromUnicode(cp);
    if (mapped < 0) throw "character has no CP437 form";
    out.data[out.size++] = static_cast<char>(mapped);
    i += len;
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kCpLiteral = toCp437<S>();

}  // namespace detail

inline namespace literals {
template <detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return {detail::kCpLiteral<S>.data, detail::kCpLiteral<S>.size};
}
}  // namespace literals

}  // namespace lx
