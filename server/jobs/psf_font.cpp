/*
 * Reads a console font and prepares a direct lookup from CP437 byte to glyph. load unpacks the
 * file and passes the bytes to parse, which recognises the version by its magic bytes, has the
 * matching table reader build a map from code point to glyph number, and then resolves all 256
 * bytes through that map. The map is gone after parsing; the font keeps only the bitmaps, the
 * resolved glyph numbers and the list of bytes it could not serve.
 */
#include "server/jobs/psf_font.h"

#include <zlib.h>

#include <map>

#include "shared/cp437.h"

namespace lx::jobs {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The top byte is widened before its shift, since 80h or more shifted by 24 would not fit an int.
// The caller makes sure that four bytes are there.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

// Code points of each glyph from a version 1 table (16-bit values, FFFFh ends a glyph,
// FFFEh starts sequences, which are skipped).
bool readTable1(const std::vector<uint8_t>& b, size_t at, size_t glyphs,
                std::map<char32_t, size_t>& map) {
  for (size_t g = 0; g < glyphs; ++g) {
    bool sequence = false;
    for (;;) {
      // A table that ends before every glyph has had its end mark is refused.
      if (at + 2 > b.size()) return false;
      uint16_t v = static_cast<uint16_t>(b[at] | b[at + 1] << 8);
      at += 2;
      if (v == 0xFFFF) break;
      if (v == 0xFFFE)
        sequence = true;
      else if (!sequence)
        map.emplace(v, g);
    }
  }
  return true;
}

// The same for version 2 (UTF-8, FFh ends a glyph, FEh starts sequences).
bool readTable2(const std::vector<uint8_t>& b, size_t at, size_t glyphs,
                std::map<char32_t, size_t>& map) {
  for (size_t g = 0; g < glyphs; ++g) {
    bool sequence = false;
    for (;;) {
      if (at >= b.size()) return false;
      uint8_t c = b[at];
      if (c == 0xFF) {
        ++at;
        break;
      }
      if (c == 0xFE) {
        sequence = true;
        ++at;
        continue;
      }
      // The first byte gives the length, and the mask below keeps its payload bits: 1Fh, 0Fh or
      // 07h for two, three or four bytes. C3 9F becomes 3 << 6 | 1Fh = DFh.
      size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (at + len > b.size()) return false;
      char32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (b[at + k] & 0x3F);
      at += len;
      // Code points inside a sequence are decoded all the same, to find where the next one starts.
      if (!sequence) map.emplace(cp, g);
    }
  }
  return true;
}

}  // namespace

std::optional<PsfFont> PsfFont::load(const std::filesystem::path& file, std::string& error) {
  // zlib passes files that are not compressed through unchanged, so both forms take this path.
  gzFile in = gzopen(file.c_str(), "rb");
  if (!in) {
    error = "font " + file.string() + " not found (package console-data)";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  int n = 0;
  // The size limit bounds memory when a small file unpacks to a huge one; parse then judges what
  // was read up to there.
  while ((n = gzread(in, chunk, sizeof chunk)) > 0 && bytes.size() < (8u << 20))
    bytes.insert(bytes.end(), chunk, chunk + n);
  gzclose(in);
  if (n < 0) {
    error = "font " + file.string() + " cannot be read";
    return std::nullopt;
  }
  auto font = parse(bytes, error);
  if (!font) error = "font " + file.string() + ": " + error;
  return font;
}

std::optional<PsfFont> PsfFont::parse(const std::vector<uint8_t>& b, std::string& error) {
  PsfFont font;
  size_t glyphs = 0, start = 0, rowBytes = 1;
  std::map<char32_t, size_t> map;
  bool tableOk = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    glyphs = (b[2] & 1) ? 512 : 256;
    font.height_ = b[3];
    start = 4;
    size_t end = start + glyphs * static_cast<size_t>(font.height_);
    // The size test stands before the table reader, which starts right after the bitmaps. With 256
    // glyphs of 16 rows the table begins at 4 + 4096 = 4100.
    tableOk = (b[2] & 2) && end <= b.size() && readTable1(b, end, glyphs, map);
  } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572) {
    start = le32(b, 8);
    glyphs = le32(b, 16);
    size_t charSize = le32(b, 20);
    font.height_ = static_cast<int>(le32(b, 24));
    uint32_t width = le32(b, 28);
    // A glyph size equal to the height means one byte per row, as glyph() expects. It also rejects
    // a height that turned negative in the cast.
    if (width == 0 || width > 8 || charSize != static_cast<size_t>(font.height_) ||
        glyphs > 65536) {
      error = "only fonts up to 8 pixels wide are used";
      return std::nullopt;
    }
    size_t end = start + glyphs * charSize;
    tableOk = (le32(b, 12) & 1) && end <= b.size() && readTable2(b, end, glyphs, map);
  } else {
    error = "no PSF font";
    return std::nullopt;
  }
  if (!tableOk || font.height_ <= 0 || font.height_ > 32) {
    error = "no PSF font with a Unicode table";
    return std::nullopt;
  }
  // The bitmaps lie inside the data, because tableOk includes the test of their end.
  font.bitmaps_.assign(
      b.begin() + static_cast<ptrdiff_t>(start),
      b.begin() + static_cast<ptrdiff_t>(start + glyphs * rowBytes * font.height_));
  // Replacement character first, then the question mark, then glyph 0.
  size_t fallback = map.contains(kReplacement) ? map[kReplacement]
                    : map.contains('?')        ? map['?']
                                               : 0;
  for (int c = 0; c < 256; ++c) {
    // Byte 0 is shown as a blank rather than looked up.
    char32_t cp = c == 0 ? U' ' : kCp437Glyph[static_cast<size_t>(c)];
    auto found = map.find(cp);
    font.cpGlyph_[static_cast<size_t>(c)] = found != map.end() ? found->second : fallback;
    if (found == map.end()) font.missing_.push_back(static_cast<uint8_t>(c));
  }
  return font;
}

}  // namespace lx::jobs
