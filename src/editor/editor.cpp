#include "editor/editor.h"

#include <memory>

#include "shared/cp437.h"
#include "shared/format.h"
#include "editor/editor_search_dialog.h"
#include "toolkit/message_box.h"

namespace lx::editor {

const std::string_view kLoadErrorText =
    "\xFC"
    "Beim Laden des Textes ist ein\xFC"
    "Fehler aufgetreten (%d, %d)";

TEditor::TEditor(int x, int y, int width, int height, int lineWidth)
    : TTextView(x, y, std::make_unique<TEditorCore>(width, height - 1, lineWidth)) {
  Height = static_cast<int16_t>(Text().Height + 1);
  Text().AskSearch = RunSearchDialog;
}

void TEditor::OnMouse(EventRec& ev) {
  if (ev.posY() - AbsoluteOrigin().y >= Text().Height) return;  // the status line
  TTextView::OnMouse(ev);
}

void TEditor::Paint() {
  TTextView::Paint();
  String status = Text().StatusText();
  if (static_cast<int>(status.size()) < Width) status.append(static_cast<size_t>(Width) - status.size(), ' ');
  WriteText(0, Height - 1, NormalAttr, status);
}

void TEditor::Press(Word key) {
  Text().HandleKey(key);
  SyncCursor();
  MarkRepaint();
}

TLoadResult TEditor::Load(std::string_view name) {
  TLoadResult r = LoadText(Text(), name);
  MarkRepaint();
  if (r.Failed) MessageBox(1, WarnTitle, Format(kLoadErrorText, {r.Status, r.ErrorInfo}));
  return r;
}

}  // namespace lx::editor
