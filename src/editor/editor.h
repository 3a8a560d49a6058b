// TEditor: the text editor on the screen. A multi-line text view with a TEditorCore and
// the status line in its bottom row; it shows the load error box and runs the search
// dialog. The owner (simple fax, form mask, text file editor) sets the line width and the
// services, reads the text through Text() and clears Text().Modified after a save.
#pragma once

#include <string_view>

#include "editor/editor_core.h"
#include "editor/editor_file.h"
#include "toolkit/text_view.h"

namespace lx::editor {

// "\xFC" "Beim Laden des Textes ist ein" "\xFC" "Fehler aufgetreten (%d, %d)"
extern const std::string_view kLoadErrorText;

class TEditor : public lx::TTextView {
 public:
  // An editor at (x, y) of its owner, `width` columns wide and `height` rows high (the
  // last row is the status line), wrapping at `lineWidth`.
  TEditor(int x, int y, int width, int height, int lineWidth = kMaxLineWidth);

  void OnMouse(EventRec& ev) override;
  void Paint() override;

  TEditorCore& Text() { return static_cast<TEditorCore&>(Core()); }
  const TEditorCore& Text() const { return static_cast<const TEditorCore&>(Core()); }

  // Handles `key` as if typed (the menu items use it) and redraws.
  void Press(Word key);
  // Inserts the text file `name` at the cursor; a stream error shows the load error box.
  TLoadResult Load(std::string_view name);
};

}  // namespace lx::editor
