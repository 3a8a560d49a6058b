/*
 * Treats the block as a rectangle: lines FirstLine to LastLine inclusive, columns from FirstColumn
 * up to but not including LastColumn, both counted from 1. Lines are copied, edited and written
 * back whole. Copying and moving leave the block shown at its new place, while deleting and
 * framing hide it.
 */
#include "editor/editor_block.h"

#include <string>

#include "shared/strings.h"

namespace lx::editor {

namespace {

int BlockWidth(const TBlock& b) {
  return std::max(b.LastColumn - b.FirstColumn, 0);
}

std::string Padded(std::string_view s, size_t n) {
  std::string r(s);
  if (r.size() < n) r.resize(n, ' ');
  return r;
}

void RemoveColumns(TEditorCore& text, const TBlock& b) {
  for (int n = b.FirstLine; n <= b.LastLine; ++n) {
    std::string line(text.Line(n));
    size_t from = static_cast<size_t>(b.FirstColumn - 1);
    // A line ending left of the block stays as it is, and erase stops at the line's end.
    if (from < line.size()) line.erase(from, static_cast<size_t>(BlockWidth(b)));
    text.SetLine(n, line);
  }
}

void BlankColumns(TEditorCore& text, const TBlock& b) {
  for (int n = b.FirstLine; n <= b.LastLine; ++n) {
    std::string line(text.Line(n));
    size_t from = static_cast<size_t>(b.FirstColumn - 1);
    // Counts only characters that exist: a line of 6 with block columns 5 to 9 blanks 2, not 4.
    // Unlike RemoveColumns, text right of the block keeps its place.
    size_t count = std::min(static_cast<size_t>(BlockWidth(b)), line.size() - std::min(from, line.size()));
    if (count > 0) line.replace(from, count, count, ' ');
    text.SetLine(n, TrimRight(line));
  }
}

}  // namespace

std::vector<String> BlockLines(const TEditorCore& text) {
  std::vector<String> lines;
  const TBlock& b = text.Block;
  if (!b.Shown) return lines;
  size_t width = static_cast<size_t>(BlockWidth(b));
  for (int n = b.FirstLine; n <= b.LastLine; ++n) {
    std::string_view line = text.Line(n);
    // Clamped because substr throws beyond the end; a short line then yields a piece of blanks.
    size_t from = std::min(static_cast<size_t>(b.FirstColumn - 1), line.size());
    lines.emplace_back(Padded(line.substr(from, width), width));
  }
  return lines;
}

void CopyBlock(TEditorCore& text, bool move) {
  if (!text.Block.Shown) return;
  // The block and its text are saved before any line changes, since the target may overlap the
  // source.
  const TBlock source = text.Block;
  const std::vector<String> pieces = BlockLines(text);
  // Inserting left of the block would shift the source columns, so they go first. With source
  // columns 5 to 9, a cursor at 3 deletes first; one at 12 leaves the source in place, to be
  // blanked afterwards.
  const bool deleteFirst = move && text.CurCol < source.LastColumn;
  if (deleteFirst) RemoveColumns(text, source);
  const int line = text.CurLine, column = text.CurCol;
  int placed = 0;
  for (const String& piece : pieces) {
    int target = line + placed;
    if (target > text.LineCount() && !text.InsertLine(text.LineCount(), "")) break;
    std::string s = Padded(text.Line(target), static_cast<size_t>(column - 1));
    s.insert(static_cast<size_t>(column - 1), std::string_view(piece));
    // Text pushed past kTextLineMax is cut off.
    text.SetLine(target, TrimRight(std::string_view(s).substr(0, kTextLineMax)));
    ++placed;
  }
  if (move && !deleteFirst) BlankColumns(text, source);
  text.Block.FirstLine = line;
  // Keeps LastLine at or above FirstLine even when no line could be placed.
  text.Block.LastLine = line + std::max(placed, 1) - 1;
  text.Block.FirstColumn = column;
  text.Block.LastColumn = column + BlockWidth(source);
}

void DeleteBlock(TEditorCore& text) {
  if (!text.Block.Shown) return;
  RemoveColumns(text, text.Block);
  text.Block.Shown = false;
}

void FrameBlock(TEditorCore& text, bool doubleLines) {
  const TBlock b = text.Block;
  if (!b.Shown || BlockWidth(b) < 2) return;
  // top-left, horizontal, top-right, vertical, bottom-left, bottom-right
  const char* set = doubleLines ? "\xC9\xCD\xBB\xBA\xC8\xBC" : "\xDA\xC4\xBF\xB3\xC0\xD9";
  // Columns 5 to 9 put the corners at 5 and 8 and the horizontal line at 6 and 7.
  const int first = b.FirstColumn, last = b.LastColumn - 1;
  auto edge = [&](int line, char left, char right) {
    text.PutChar(line, first, left);
    for (int c = first + 1; c < last; ++c) text.PutChar(line, c, set[1]);
    text.PutChar(line, last, right);
  };
  for (int n = b.FirstLine + 1; n < b.LastLine; ++n) {
    text.PutChar(n, first, set[3]);
    text.PutChar(n, last, set[3]);
  }
  edge(b.FirstLine, set[0], set[2]);
  edge(b.LastLine, set[4], set[5]);
  text.Block.Shown = false;
}

}  // namespace lx::editor
