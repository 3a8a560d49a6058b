// Text set onto fax pages: 1728-pixel lines at normal resolution (about 8 pixels per
// millimetre across, 3.85 lines down). The font's 8x16 glyphs are doubled across, which
// keeps their shape at the page's 2:1 pixel aspect: 16 pixels per character give 104
// columns beside a left margin of 64 pixels, and 65 rows of 16 lines under a top margin
// of 48 lines on an A4 page of 1143 lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "faxpic/mh_line.h"
#include "server/jobs/psf_font.h"

namespace lx::jobs {

// One page in picture form: leftmost pixel in bit 7, a set bit white.
using PageBitmap = std::vector<faxpic::MhLine>;

inline constexpr int kPageLines = 1143;
inline constexpr int kTopMargin = 48;
inline constexpr int kLeftMargin = 64;
inline constexpr int kCellWidth = 16;
inline constexpr int kColumns = (faxpic::kLinePixels - kLeftMargin) / kCellWidth;
inline constexpr int kTabWidth = 8;

class TextRenderer {
 public:
  explicit TextRenderer(const PsfFont& font) : font_(font) {}

  // Pages for CP437 text lines: a tab moves to the next multiple of 8 columns, a form
  // feed starts a new page, a line longer than the page wide goes on in the next row.
  // No text gives no page.
  std::vector<PageBitmap> render(const std::vector<std::string>& lines) const;
  int rowsPerPage() const { return (kPageLines - 2 * kTopMargin) / font_.height(); }

 private:
  void drawCell(PageBitmap& page, int row, int column, uint8_t c) const;

  const PsfFont& font_;
};

// A blank page.
PageBitmap blankPage();

}  // namespace lx::jobs
