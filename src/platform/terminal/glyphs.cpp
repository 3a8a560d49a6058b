/*
 * Builds the printable form of all 256 CP437 bytes once, in the GlyphTable constructor, through
 * either asciiGlyph or appendUtf8, so that a later lookup is plain indexing.
 */
#include "platform/terminal/glyphs.h"

#include <string>

#include "shared/cp437.h"

namespace lx::term {

namespace {

constexpr std::string_view kLowAscii = " @@******oo*****><|!PS_|^v><L-^v";
constexpr std::string_view kHighAscii80 = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--42!<>";
constexpr std::string_view kHighAsciiE0 = "asGpSsutFTOd8fen=+><||/~o..Vn2# ";

char boxGlyph(char32_t cp) {
  if (cp >= 0x2580) return '#';
  if (cp == 0x2502 || cp == 0x2551) return '|';
  if (cp == 0x2500 || cp == 0x2550) return '-';
  return '+';
}

}  // namespace

char asciiGlyph(uint8_t b) {
  if (b < 0x20) return kLowAscii[b];
  if (b < 0x7F) return static_cast<char>(b);
  if (b == 0x7F) return '^';
  // Each string starts at the first byte of its range: 82h reads index 2, 'e'.
  if (b < 0xB0) return kHighAscii80[b - 0x80];
  if (b < 0xE0) return boxGlyph(kCp437Glyph[b]);
  return kHighAsciiE0[b - 0xE0];
}

GlyphTable::GlyphTable(bool asciiOnly) {
  // The counter is an int because a uint8_t would wrap at 255 and never reach 256.
  for (int b = 0; b < 256; ++b) {
    Glyph& g = glyphs_[static_cast<size_t>(b)];
    std::string text;
    if (asciiOnly)
      text.assign(1, asciiGlyph(static_cast<uint8_t>(b)));
    else if (b == 0)
      text = " ";
    else
      appendUtf8(text, static_cast<uint8_t>(b));
    g.size = static_cast<uint8_t>(text.size());
    text.copy(g.bytes, text.size());
  }
}

}  // namespace lx::term
