// A console bitmap font in PSF form (version 1 or 2, gzip-compressed or plain) with its
// Unicode table, giving the glyph of every CP437 byte. The fax pages are set in it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lx::jobs {

// The font the server uses unless the setting "jobs.font" names another: an 8x16 VGA
// font with the whole upper half of CP437 (Debian package console-data).
inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

class PsfFont {
 public:
  // Loads a font; nothing (with `error`) when the file is missing or no PSF font with a
  // Unicode table at most 8 pixels wide.
  static std::optional<PsfFont> load(const std::filesystem::path& file, std::string& error);
  // Parses font bytes (already decompressed).
  static std::optional<PsfFont> parse(const std::vector<uint8_t>& bytes, std::string& error);

  int height() const { return height_; }
  // Rows of the glyph for a CP437 byte, one byte per row, leftmost pixel in bit 7, a set
  // bit is ink. A character the font lacks gets the font's replacement glyph.
  const uint8_t* glyph(uint8_t cp437) const { return &bitmaps_[cpGlyph_[cp437] * height_]; }
  // CP437 bytes whose character the font lacks.
  const std::vector<uint8_t>& missing() const { return missing_; }

 private:
  int height_ = 0;
  std::vector<uint8_t> bitmaps_;  // glyphs of width 8, height_ rows each
  std::array<size_t, 256> cpGlyph_{};
  std::vector<uint8_t> missing_;
};

}  // namespace lx::jobs
