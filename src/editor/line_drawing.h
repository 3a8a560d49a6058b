// Drawing box lines with the cursor keys: each step joins the arms of the step with the
// arms of the character under the cursor.
#pragma once

#include "editor/editor_core.h"

namespace lx::editor {

// Switches the mode on (noting whether the cursor stands on a box character) or off.
void ToggleLineDrawing(TEditorCore& text);
// A step in direction `d`: writes the joined character and moves the cursor one cell.
void DrawStep(TEditorCore& text, TDrawDir d);
// Enter: the arm back of the previous step alone, and the mode off.
void FinishDrawing(TEditorCore& text);
// Repeats the last drawing step while the cursor can move on and stands on a blank;
// false (and no more repeating) when it cannot.
bool RepeatDrawStep(TEditorCore& text);

}  // namespace lx::editor
