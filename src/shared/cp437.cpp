/*
 * Converts text between CP437 bytes and UTF-8 at run time, both ways over the one table
 * kCp437Glyph. Outgoing text looks each byte up and encodes its glyph. Incoming text goes through
 * decodeUtf8 and then cp437FromUnicode; a length of 0 from the first or a negative result from the
 * second marks a failure, which utf8ToCp437 replaces and utf8ToCp437Exact turns into no result.
 */
#include "shared/cp437.h"

namespace lx {

void appendUtf8(std::string& out, uint8_t cp437Byte) {
  // Byte 0x81 gives U+00FC, written as C3 BC. Three bytes are the longest form needed, as no glyph
  // in the table lies above U+FFFF.
  char32_t cp = kCp437Glyph[cp437Byte];
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (char c : cp437) appendUtf8(out, static_cast<uint8_t>(c));
  return out;
}

namespace {

// Decodes the UTF-8 sequence at utf8[i]: its code point and length, or length 0 when
// the bytes there do not form one.
size_t decodeUtf8(std::string_view utf8, size_t i, char32_t& cp) {
  unsigned char c = static_cast<unsigned char>(utf8[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (len == 0 || i + len > utf8.size()) return 0;
  cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  return len;
}

}  // namespace

std::string utf8ToCp437(std::string_view utf8, char fallback) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    size_t len = decodeUtf8(utf8, i, cp);
    int mapped = len == 0 ? -1 : cp437FromUnicode(cp);
    out.push_back(mapped < 0 ? fallback : static_cast<char>(mapped));
    // An undecodable byte is skipped alone, so the loop moves on and decoding resumes at the next
    // byte.
    i += len == 0 ? 1 : len;
  }
  return out;
}

std::optional<std::string> utf8ToCp437Exact(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    size_t len = decodeUtf8(utf8, i, cp);
    int mapped = len == 0 ? -1 : cp437FromUnicode(cp);
    if (mapped < 0) return std::nullopt;
    out.push_back(static_cast<char>(mapped));
    // len is not 0 here, since a failed decode has already returned.
    i += len;
  }
  return out;
}

}  // namespace lx
