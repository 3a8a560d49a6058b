/*
 * Turns a frame of character and attribute bytes into escape sequences by comparing it with a
 * record of what the terminal shows. render() passes over rows whose raw bytes are unchanged,
 * renderRow() compares the rest cell by cell, and putCell() sends the cursor move, the pen change
 * and the glyph. The tracked cursor and pen must match the output at every step, so the appended
 * bytes have to reach the terminal complete and in order; after foreign output the record needs
 * invalidate(). A terminal below 80 x 25 gets a notice, which is not sent again until the size
 * changes.
 */
#include "platform/terminal/text_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "shared/cp437.h"

namespace lx::term {

namespace {

using namespace lx::literals;

// Cells of unchanged ASCII text in the current pen up to this gap are cheaper to write
// again than a cursor move.
constexpr int kMaxRewriteGap = 3;

void appendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

}  // namespace

TextRenderer::TextRenderer(RenderSettings settings)
    : settings_(settings), glyphs_(settings.asciiOnly) {}

void TextRenderer::setTerminalSize(int columns, int rows) {
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  // A 100 x 31 terminal puts the screen at column 10, row 3. A smaller one would give a negative
  // origin, hence the lower bound of 0.
  originX_ = std::max(0, (columns - kColumns) / 2);
  originY_ = std::max(0, (rows - kRows) / 2);
  sentValid_ = false;
  noticeShown_ = false;
}

void TextRenderer::render(const TextFrame& frame, std::string& out) {
  if (!fits()) {
    if (!noticeShown_) renderNotice(out);
    return;
  }
  // Equal bytes do not mean an equal picture when blinking or the adapter type changed, since the
  // same attribute then gives another pen. Rows are therefore compared through their cells for
  // this frame, and cells whose pen stays the same are still not sent.
  if (!sentValid_ || frame.blinkEnabled != sentBlink_ || frame.monochrome != sentMono_)
    rawValid_ = false;
  if (!sentValid_) repaintAll(out);
  for (int y = 0; y < kRows; ++y) {
    const uint8_t* row = frame.cells.data() + y * kColumns * 2;
    uint8_t* raw = sentRaw_.data() + y * kColumns * 2;
    if (rawValid_ && std::memcmp(row, raw, kColumns * 2) == 0) continue;
    renderRow(frame, y, out);
    std::memcpy(raw, row, kColumns * 2);
  }
  rawValid_ = true;
  sentBlink_ = frame.blinkEnabled;
  sentMono_ = frame.monochrome;
  renderCursor(frame, out);
}

void TextRenderer::repaintAll(std::string& out) {
  out += "\x1b[0m\x1b[2J";
  penKnown_ = false;  // SGR 0 leaves the terminal's default colours, not a BIOS pen
  // An unknown position makes the next moveTo() send an absolute address.
  termX_ = termY_ = -1;
  // Marks every cell as unlike anything the screen can hold.
  for (Cell& c : sent_) c = Cell{0, Pen{0xFF, 0xFF, true, true, true}};
  sentValid_ = true;
  noticeShown_ = false;
}

void TextRenderer::renderRow(const TextFrame& frame, int y, std::string& out) {
  const uint8_t* row = frame.cells.data() + y * kColumns * 2;
  Cell* sentRow = &sent_[static_cast<size_t>(y * kColumns)];
  Cell want[kColumns];
  for (int x = 0; x < kColumns; ++x)
    want[x] = Cell{row[2 * x], frame.monochrome
                                   ? monoPenFor(row[2 * x + 1], frame.blinkEnabled, settings_.depth)
                                   : penFor(row[2 * x + 1], frame.blinkEnabled, settings_.depth)};
  for (int x = 0; x < kColumns; ++x) {
    if (want[x] == sentRow[x]) continue;
    int ty = originY_ + y;
    int tx = originX_ + x;
    int gap = tx - termX_;
    // With the cursor at column 12 and the next changed cell at 15, the gap is 3 and cells 12 to
    // 14 are written again. They lie left of x, so sentRow already holds their wanted content. One
    // cell with another pen or a non-ASCII character rules this out, as it could cost more bytes
    // than the move.
    bool cheapGap = termY_ == ty && gap > 0 && gap <= kMaxRewriteGap && penKnown_;
    for (int g = x - gap; cheapGap && g < x; ++g)
      cheapGap = sentRow[g].pen == pen_ && sentRow[g].ch >= 0x20 && sentRow[g].ch < 0x7F;
    if (cheapGap) {
      for (int g = x - gap; g < x; ++g) putCell(g, y, sentRow[g], out);
    }
    putCell(x, y, want[x], out);
    sentRow[x] = want[x];
  }
}

// Takes zero-based terminal positions, while the sequences count from 1: x 4, y 2 gives "3;5H",
// and column 0 leaves the column out. A move to the right in the same row is sent as a distance,
// without the number when it is 1.
void TextRenderer::moveTo(int x, int y, std::string& out) {
  if (termX_ == x && termY_ == y) return;
  out += "\x1b[";
  if (termY_ == y && termX_ >= 0 && x > termX_) {
    if (x - termX_ > 1) appendNumber(out, x - termX_);
    out.push_back('C');
  } else {
    appendNumber(out, y + 1);
    if (x > 0) {
      out.push_back(';');
      appendNumber(out, x + 1);
    }
    out.push_back('H');
  }
  termX_ = x;
  termY_ = y;
}

void TextRenderer::putCell(int x, int y, const Cell& cell, std::string& out) {
  moveTo(originX_ + x, originY_ + y, out);
  appendPenChange(out, pen_, penKnown_, cell.pen);
  pen_ = cell.pen;
  penKnown_ = true;
  out += glyphs_[cell.ch];
  // Each glyph is counted as one terminal column.
  ++termX_;
  // At the terminal's right edge the cursor's place after a write is not portable.
  if (termX_ >= columns_) termX_ = termY_ = -1;
}

// Runs after the rows because writing cells drags the terminal's cursor along. Both remembered
// states start at -1, so the first frame sends the visibility, and the first visible cursor sends
// its shape (2 steady block, 4 steady underline).
void TextRenderer::renderCursor(const TextFrame& frame, std::string& out) {
  bool inside =
      frame.cursorX >= 0 && frame.cursorX < kColumns && frame.cursorY >= 0 && frame.cursorY < kRows;
  int shown = frame.cursorVisible && inside ? 1 : 0;
  if (shown) {
    int style = frame.cursorStyle == CursorStyle::Block ? 2 : 4;
    if (style != cursorStyle_) {
      out += "\x1b[";
      appendNumber(out, style);
      out += " q";
      cursorStyle_ = style;
    }
    moveTo(originX_ + frame.cursorX, originY_ + frame.cursorY, out);
  }
  if (shown != cursorShown_) {
    out += shown ? "\x1b[?25h" : "\x1b[?25l";
    cursorShown_ = shown;
  }
}

void TextRenderer::renderNotice(std::string& out) {
  std::string text("Das Fenster ist zu klein: n\u00f6tig sind 80 x 25 Zeichen, vorhanden "_cp);
  text += std::to_string(columns_) + " x " + std::to_string(rows_) + ".";
  // Words wrapped to the terminal's width (CP437: one byte a cell).
  std::vector<std::string> lines(1);
  // A width of at least 1 also covers a terminal that reports no columns.
  size_t width = static_cast<size_t>(std::max(columns_, 1));
  for (size_t start = 0; start < text.size();) {
    size_t end = std::min(text.find(' ', start), text.size());
    std::string word = text.substr(start, end - start);
    // The 1 is the blank between two words. A word longer than the width gets a line of its own
    // and is cut when written.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width)
      lines.emplace_back();
    if (!lines.back().empty()) lines.back().push_back(' ');
    lines.back() += word;
    start = end + 1;
  }
  out += "\x1b[0m\x1b[2J\x1b[?25l";
  // At 40 x 10 the text takes two lines, so top is 4 and the first line goes to terminal row 5.
  int top = std::max(0, (rows_ - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows_; ++i) {
    out += "\x1b[";
    appendNumber(out, top + static_cast<int>(i) + 1);
    out += ";1H";
    for (char c : lines[i].substr(0, width)) out += glyphs_[static_cast<uint8_t>(c)];
  }
  penKnown_ = false;
  termX_ = termY_ = -1;
  // The notice hid the cursor and erased the screen. Recording both makes the next fitting frame
  // repaint everything and turn the cursor on again.
  cursorShown_ = 0;
  sentValid_ = false;
  noticeShown_ = true;
}

}  // namespace lx::term
