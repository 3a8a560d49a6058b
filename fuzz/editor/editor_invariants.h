// What must hold of an editor after every key the editor fuzz targets give it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editor/editor_block.h"
#include "editor/editor_core.h"

namespace lx::editor::fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// The shown block's text is its rectangle, each line at most a String long; a begin set
// after the end (Ctrl+K B below a marked block, Ctrl+K H with only a begin) makes an
// empty one.
inline void CheckBlock(const TEditorCore& ed) {
  const TBlock& b = ed.Block;
  if (!b.Shown) return;
  const std::vector<String> lines = BlockLines(ed);
  Check(lines.size() == static_cast<size_t>(std::max(b.LastLine - b.FirstLine + 1, 0)));
  const int width = std::min(std::max(b.LastColumn - b.FirstColumn, 0), kTextLineMax);
  for (const String& line : lines) Check(line.size() == static_cast<size_t>(width));
}

// Buffer, cursor and window agree with each other and with the limits.
inline void CheckCursorAndWindow(const TEditorCore& ed) {
  Check(ed.LineCount() >= 1 && ed.LineCount() <= kMaxLines);
  Check(ed.CurLine >= 1 && ed.CurLine <= ed.LineCount());
  Check(ed.CurCol >= 1 && ed.CurCol <= kTextLineMax);
  Check(ed.TopLine <= ed.CurLine && ed.CurLine < ed.TopLine + ed.Height);
  Check(ed.LeftColumn <= ed.CurCol && ed.CurCol < ed.LeftColumn + ed.Width);
  Check(ed.UsedLength() <= ed.LineCount());
}

}  // namespace lx::editor::fuzz
