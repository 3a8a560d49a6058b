// The operations on the shown block: copy and move to the cursor, delete, frame, and its
// lines as text. Without a shown block they do nothing.
#pragma once

#include <vector>

#include "editor/editor_core.h"

namespace lx::editor {

// Each block line's columns, padded with blanks to the block width.
std::vector<String> BlockLines(const TEditorCore& text);
// Inserts the block's columns at the cursor, line by line; `move` removes them at the
// source (deleted first when the cursor column is left of the block's last column, else
// blanked afterwards). The block then stands at the cursor.
void CopyBlock(TEditorCore& text, bool move);
// Removes the block's columns from its lines; the block is no longer shown.
void DeleteBlock(TEditorCore& text);
// Draws a frame on the block's edges (at least two columns wide) in single or double
// lines; the block is no longer shown.
void FrameBlock(TEditorCore& text, bool doubleLines);

}  // namespace lx::editor
