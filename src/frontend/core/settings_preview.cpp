/*
 * Paints a miniature window from a settings record that is held by reference, so a repaint reads
 * the record's present colours and the record must outlive the view. Paint lays down frame and
 * background rows first and then writes the marked texts over them. WriteHighlighted changes
 * colour at each "~", and VisibleLength gives the columns such a text really takes.
 */
#include "frontend/core/settings_preview.h"

#include <string>

#include "shared/strings.h"

namespace lx::core {

namespace {

constexpr char kTopLeft = '\xC9', kHorizontal = '\xCD', kTopRight = '\xBB', kVertical = '\xBA',
               kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr std::string_view kNormalText = "~N~ormaler Text";
constexpr std::string_view kSelectionBar = "~L~euchtbalken";
constexpr std::string_view kCancelLabel = "~ESC~-Abbr.";

// Counts the characters other than "~"; "~ESC~-Abbr." takes 9 columns.
size_t VisibleLength(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += c != '~';
  return n;
}

}  // namespace

TColourPreview::TColourPreview(int x, int y, const Settings& s)
    : TVisual(TRect{x, y, x + kPreviewWidth, y + kPreviewHeight}), s_(s) {}

void TColourPreview::WriteHighlighted(int x, int y, Byte attr, std::string_view text) {
  // The high half of the attribute is the background and stays; only the foreground half is
  // exchanged. attr 1Fh with a highlight of 0Eh gives 1Eh.
  Byte bright = static_cast<Byte>((attr & 0xF0) | (s_.colours().Hell & 0x0F));
  bool on = false;
  for (char c : text) {
    if (c == '~') {
      on = !on;
      continue;
    }
    WriteText(x++, y, on ? bright : attr, std::string_view(&c, 1));
  }
}

void TColourPreview::Paint() {
  TExtColors c = s_.colours();
  const int inner = Width - 2;
  const int bottom = Height - 1;
  std::string top =
      std::string(1, kTopLeft) + std::string(static_cast<size_t>(inner), kHorizontal) + kTopRight;
  WriteText(0, 0, c.Window, top);
  std::string head(static_cast<size_t>(inner), ' ');
  head.front() = '\xF0';
  head.back() = '?';
  // Goes over the frame line just written, between its two corners, so it has to follow it.
  WriteText(1, 0, c.WinHead, head);
  for (int row = 1; row < bottom; ++row) {
    WriteText(0, row, c.Window, std::string(1, kVertical));
    WriteText(1, row, c.Window, std::string(static_cast<size_t>(inner), ' '));
    WriteText(Width - 1, row, c.Window, std::string(1, kVertical));
  }
  WriteHighlighted(2, 2, c.Window, kNormalText);
  // Fills the row between the frame lines first, so that the bar spans the window and not just its
  // text.
  WriteText(1, 3, c.AuswFarbe, std::string(static_cast<size_t>(inner), ' '));
  WriteHighlighted(2, 3, c.AuswFarbe, kSelectionBar);
  std::string foot = std::string(1, kBottomLeft) +
                     std::string(static_cast<size_t>(inner), kHorizontal) + kBottomRight;
  WriteText(0, bottom, c.Window, foot);
  // Right-aligned by visible length: at width 20 the label starts at 20 - 2 - 9 = 9 and ends in
  // column 17, which leaves one piece of frame line before the corner.
  WriteHighlighted(Width - 2 - static_cast<int>(VisibleLength(kCancelLabel)), bottom, c.Window,
                   kCancelLabel);
}

}  // namespace lx::core
