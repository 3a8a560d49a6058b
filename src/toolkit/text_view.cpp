/*
 * Connects a TTextCore to the screen. Input changes the core, SyncCursor then copies its cursor
 * into the fields that TVisual::PlaceCursor reads, and MarkRepaint requests the redraw. Paint and
 * PlaceCursor sync again, so changes made directly through Core() also reach the cursor.
 */
#include "toolkit/text_view.h"

#include <utility>

#include "toolkit/sound.h"

namespace lx {

// The base is built first, so the size is read before the pointer is moved away; `core` must not
// be null.
TTextView::TTextView(int x, int y, std::unique_ptr<TTextCore> core)
    : TVisual(TRect{x, y, x + core->Width, y + core->Height}), core_(std::move(core)) {
  OptionBits |= voSelectable | voFirstClick;
  StateBits |= vsCursorOn | vsInsertCursor;
  core_->OnBeep = [] { lx::Beep(); };
  SyncCursor();
}

void TTextView::SyncCursor() {
  CurX = static_cast<int16_t>(core_->CursorColumn());
  CurY = static_cast<int16_t>(core_->CursorRow());
  StateBits = static_cast<Word>(core_->InsertMode ? StateBits | vsInsertCursor
                                                  : StateBits & ~vsInsertCursor);
}

void TTextView::OnKey(EventRec& ev) {
  if (!HasState(vsFocused)) return;
  if (core_->HandleKey(ev.key())) MarkHandled(ev);
  SyncCursor();
  MarkRepaint();
}

void TTextView::OnMouse(EventRec& ev) {
  if (ev.kind() != evMouseDown || !HasState(vsFocused)) return;
  TPoint o = AbsoluteOrigin();
  core_->MoveTo(core_->TopLine + ev.posY() - o.y, core_->LeftColumn + ev.posX() - o.x);
  SyncCursor();
  MarkRepaint();
  MarkHandled(ev);
}

void TTextView::Paint() {
  for (int row = 0; row < core_->Height; ++row) WriteText(0, row, NormalAttr, core_->VisibleRow(row));
  SyncCursor();
}

void TTextView::PlaceCursor() {
  SyncCursor();
  TVisual::PlaceCursor();
}

}  // namespace lx
