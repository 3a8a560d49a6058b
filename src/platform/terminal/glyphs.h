// The terminal form of every CP437 byte: its glyph in UTF-8 (00h..1Fh and 7Fh as the PC
// shows them, 00h as a blank), or a plain ASCII stand-in for terminals without UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lx::term {

class GlyphTable {
 public:
  explicit GlyphTable(bool asciiOnly);
  std::string_view operator[](uint8_t cp437) const {
    return {glyphs_[cp437].bytes, glyphs_[cp437].size};
  }

 private:
  struct Glyph {
    char bytes[4];
    uint8_t size;
  };
  std::array<Glyph, 256> glyphs_{};
};

// ASCII stand-in of a CP437 byte (accents dropped, lines as + - |, blocks as #).
char asciiGlyph(uint8_t cp437);

}  // namespace lx::term
