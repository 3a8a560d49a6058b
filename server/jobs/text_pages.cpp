/*
 * Sets text onto page bitmaps in two passes: layoutRows breaks the lines into rows and page-break
 * entries, then render spreads these over pages and drawCell copies each glyph. The font's set
 * bits are ink while the page's are white, so drawCell inverts them.
 */
#include "server/jobs/text_pages.h"

#include <array>

namespace lx::jobs {
namespace {

// Every bit of a byte doubled: bit 7 becomes bits 15 and 14, and so on.
constexpr std::array<uint16_t, 256> makeDoubled() {
  std::array<uint16_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    uint16_t out = 0;
    // For 0x05, bits 0 and 2 give 0x03 | 0x30 = 0x33.
    for (int bit = 0; bit < 8; ++bit)
      if (b & (1 << bit)) out = static_cast<uint16_t>(out | (3u << (2 * bit)));
    table[static_cast<size_t>(b)] = out;
  }
  return table;
}
constexpr auto kDoubled = makeDoubled();

// The text's characters in rows of at most kColumns cells; '\f' entries break pages.
std::vector<std::string> layoutRows(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    std::string row;
    bool wrapped = false;  // the line's last row was filled up to the page width
    for (char c : line) {
      wrapped = false;
      if (c == '\f') {
        rows.push_back(row);
        rows.emplace_back("\f");
        row.clear();
        continue;
      }
      if (c == '\t') {
        // From column 3 this gives 8, from column 8 it gives 16.
        size_t next = (row.size() / kTabWidth + 1) * kTabWidth;
        row.resize(std::min<size_t>(next, kColumns), ' ');
      } else {
        row += c;
      }
      if (row.size() >= static_cast<size_t>(kColumns)) {
        rows.push_back(row);
        row.clear();
        wrapped = true;
      }
    }
    // An empty line still takes a row; a line that ended exactly at the page width was pushed
    // above already.
    if (!wrapped) rows.push_back(row);
  }
  return rows;
}

}  // namespace

PageBitmap blankPage() {
  faxpic::MhLine white;
  white.fill(0xFF);
  return PageBitmap(kPageLines, white);
}

void TextRenderer::drawCell(PageBitmap& page, int row, int column, uint8_t c) const {
  const uint8_t* glyph = font_.glyph(c);
  // Margin and cell width are multiples of 8, so a cell covers two whole bytes: column 1 starts at
  // pixel 80, byte 10.
  size_t byte = static_cast<size_t>((kLeftMargin + column * kCellWidth) / 8);
  for (int y = 0; y < font_.height(); ++y) {
    uint16_t ink = kDoubled[glyph[y]];
    faxpic::MhLine& line = page[static_cast<size_t>(kTopMargin + row * font_.height() + y)];
    line[byte] = static_cast<uint8_t>(~(ink >> 8));
    line[byte + 1] = static_cast<uint8_t>(~ink);
  }
}

std::vector<PageBitmap> TextRenderer::render(const std::vector<std::string>& lines) const {
  std::vector<PageBitmap> pages;
  if (lines.empty()) return pages;
  pages.push_back(blankPage());
  int row = 0;
  for (const std::string& text : layoutRows(lines)) {
    // A form feed that follows a full page meets both conditions and adds one page, not two.
    if (text == "\f" || row == rowsPerPage()) {
      pages.push_back(blankPage());
      row = 0;
      if (text == "\f") continue;
    }
    for (size_t column = 0; column < text.size(); ++column)
      if (text[column] != ' ')
        drawCell(pages.back(), row, static_cast<int>(column), static_cast<uint8_t>(text[column]));
    ++row;
  }
  return pages;
}

}  // namespace lx::jobs
