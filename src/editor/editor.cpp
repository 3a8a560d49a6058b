/*
 * Puts a TEditorCore on the screen. The constructor hands the core its dialogs as callbacks, so
 * the core can ask for names and layouts without knowing the toolkit. Keys and loads go to the
 * core, after which the view is marked for repainting. Painting goes in layers: text, block
 * colour, status line.
 */
#include "editor/editor.h"

#include <algorithm>
#include <memory>

#include "shared/cp437.h"
#include "shared/format.h"
#include "editor/editor_search_dialog.h"
#include "editor/line_drawing.h"
#include "toolkit/colours.h"
#include "toolkit/cursor.h"
#include "toolkit/file_select.h"
#include "toolkit/keyboard.h"
#include "toolkit/menu_box.h"
#include "toolkit/menu_item.h"
#include "toolkit/message_box.h"

namespace lx::editor {

const std::string_view kLoadErrorText =
    "\xFC"
    "Beim Laden des Textes ist ein\xFC"
    "Fehler aufgetreten (%d, %d)";

TEditor::TEditor(int x, int y, int width, int height, int lineWidth)
    : TTextView(x, y, std::make_unique<TEditorCore>(width, height - 1, lineWidth)) {
  // The core received one row less than the view, and the status line takes that row back.
  Height = static_cast<int16_t>(Text().Height + 1);
  TEditorCore& t = Text();
  t.AskSearch = RunSearchDialog;
  t.AskFileName = [](String& name) { return SelectFile(name, "*.*", true, true); };
  t.AskTransferLayout = RunTransferMenu;
  t.ReportLoadError = [](const TLoadResult& r) {
    MessageBox(1, WarnTitle, Format(kLoadErrorText, {r.Status, r.ErrorInfo}));
  };
}

void TEditor::OnMouse(EventRec& ev) {
  // With 24 text rows, relative rows 0 ... 23 reach the text view and row 24 is ignored.
  if (ev.posY() - AbsoluteOrigin().y >= Text().Height) return;  // the status line
  TTextView::OnMouse(ev);
}

void TEditor::Paint() {
  TTextView::Paint();
  paintBlock();
  String status = Text().StatusText();
  // Padding to the full width wipes what a longer status left behind.
  if (static_cast<int>(status.size()) < Width) status.append(static_cast<size_t>(Width) - status.size(), ' ');
  WriteText(0, Height - 1, NormalAttr, status);
}

void TEditor::paintBlock() {
  const TEditorCore& t = Text();
  const TBlock& b = t.Block;
  if (!b.Shown) return;
  for (int row = 0; row < t.Height; ++row) {
    int line = t.TopLine + row;
    if (line < b.FirstLine || line > b.LastLine) continue;
    // LastColumn is exclusive. Columns 5 to 9 with LeftColumn 3 colour four cells from screen
    // column 2; a block scrolled out of view gives from >= to and is skipped.
    int from = std::max(b.FirstColumn, t.LeftColumn), to = std::min(b.LastColumn, t.LeftColumn + t.Width);
    if (from < to) FillRowAttr(from - t.LeftColumn, row, Colors.AuswFarbe, to - from);
  }
}

// Line drawing shows cursor shape 2 for single and 3 for double lines.
void TEditor::PlaceCursor() {
  TTextView::PlaceCursor();
  const TLineDrawing& d = Text().Drawing;
  if (d.On && HasState(vsFocused) && CurY < Text().Height) SetCursorKind(d.Double ? 3 : 2);
}

void TEditor::RepeatDrawing() {
  TEditorCore& t = Text();
  if (t.Drawing.Repeat == TDrawDir::None) return;
  // Releasing Shift ends the repetition until another drawing key sets a direction.
  if (ShiftState() == 0) {
    t.Drawing.Repeat = TDrawDir::None;
  } else if (RepeatDrawStep(t)) {
    SyncCursor();
    Paint();
    PlaceCursor();
  }
}

void TEditor::Press(Word key) {
  Text().HandleKey(key);
  SyncCursor();
  MarkRepaint();
}

TLoadResult TEditor::Load(std::string_view name) {
  TLoadResult r = Text().LoadFile(name);
  MarkRepaint();
  return r;
}

Byte RunTransferMenu() {
  // The numbers 1 ... 4 are the layouts that the core passes on to WriteTransferFile; 0 makes it
  // give up the transfer.
  std::unique_ptr<TMenu> menu(NewSubMenu(
      "DATEN\x9A" "BERGABE",
      NewChoiceItem("~S~tandard", 1, 0,
                    NewChoiceItem("~F~lie\xE1text", 2, 0,
                                  NewChoiceItem("~T~abellenkalkulation", 3, 0,
                                                NewChoiceItem("~Z~eilenweise", 4, 0))))));
  return static_cast<Byte>(RunMenu(*menu));
}

}  // namespace lx::editor
