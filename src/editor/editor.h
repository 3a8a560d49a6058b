// TEditor: the text editor on the screen. A multi-line text view with a TEditorCore and
// the status line in its bottom row; a shown block is drawn in the selection colour and
// line drawing shows the editor cursor shapes. It supplies the core's dialogs: the
// search, the file selection "DATEIAUSWAHL", the menu "DATENÜBERGABE" and the load error
// box. The owner (simple fax, form mask, text file editor) sets the line width and the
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
  void PlaceCursor() override;

  TEditorCore& Text() { return static_cast<TEditorCore&>(Core()); }
  const TEditorCore& Text() const { return static_cast<const TEditorCore&>(Core()); }

  // While Shift is held after a drawing step, one more step (called once per clock tick).
  void RepeatDrawing();
  // Handles `key` as if typed (the menu items use it) and redraws.
  void Press(Word key);
  // Inserts the text file `name` at the cursor; a stream error shows the load error box.
  TLoadResult Load(std::string_view name);

 private:
  void paintBlock();
};

// The menu "DATENÜBERGABE": the chosen layout 1 ... 4, 0 when nothing was chosen.
Byte RunTransferMenu();

}  // namespace lx::editor
