/*
 * Connects an editing core to a bound value that is reached through a reader and a writer
 * function. Keys and clicks change the core's text, after which SyncCursor copies its cursor
 * column and insert mode into the visual. The bound value changes when StoreBack runs, on loss of
 * focus or through StoreData. Construction does not load the bound text; StartWith or SetText
 * gives the core its content.
 */
#include "toolkit/edit_line.h"

#include <utility>

#include "platform/pc/machine.h"
#include "shared/strings.h"
#include "toolkit/colours.h"
#include "toolkit/commands.h"
#include "toolkit/sound.h"

namespace lx {

namespace {

uint16_t recordedCursorShape() {
  return pc::machine().bios.u16(pc::bda::kCursorShape);
}

void setCursorShape(uint16_t shape) {
  pc::Regs r;
  r.ax = 0x0100;
  r.cx = shape;
  pc::machine().interrupt(0x10, r);
}

}  // namespace

TEditLine::TEditLine(Word flags, int x, int y, int width, int maxLen, Reader read, Writer write)
    : TVisual(TRect{x, y, x + width, y + 1}),
      core_(flags, width, maxLen),
      read_(std::move(read)),
      write_(std::move(write)),
      savedCursor_(recordedCursorShape()) {
  // The core's width replaces the requested one, so field and core agree on the columns shown.
  Width = static_cast<int16_t>(core_.Width);
  OptionBits |= voSelectable | voFirstClick;
  StateBits |= vsCursorOn | vsInsertCursor;
  core_.OnBeep = [] { Beep(); };
}

TEditLine::~TEditLine() {
  setCursorShape(savedCursor_);
}

Byte TEditLine::FieldSelAttr() const {
  Byte sel = Colors.AuswFarbe;
  // When the normal attribute equals the selection colour, the focused field would not stand out,
  // so the inverted colour is used: 17h becomes 60h. The mask 77h leaves out the bright and blink
  // bits.
  return NormalAttr == sel ? static_cast<Byte>(~sel & 0x77) : sel;
}

String TEditLine::BoundText() const {
  return read_ ? read_() : String();
}

void TEditLine::WriteBound(std::string_view text) {
  if (write_) write_(text);
}

bool TEditLine::SameAsBound(std::string_view text) const {
  // Trailing blanks of the bound value do not count as a difference; `text` is expected to be
  // trimmed already.
  return TrimRight(BoundText()) == text;
}

void TEditLine::StartWith(std::string_view text) {
  core_.Start(text);
  SyncCursor();
  MarkRepaint();
}

void TEditLine::SetText(std::string_view s) {
  core_.SetText(s);
  SyncCursor();
  MarkRepaint();
}

void TEditLine::Undo() {
  core_.Undo();
  SyncCursor();
  MarkRepaint();
}

void TEditLine::StoreBack() {
  String text = TrimRight(core_.Text());
  // The comparison must come before the write, since afterwards the bound value would normally
  // match and el_Changed would not be set.
  if (!SameAsBound(text)) core_.Flags |= el_Changed;
  WriteBound(text);
  setCursorShape(savedCursor_);
}

void TEditLine::StoreData() {
  StoreBack();
}

void TEditLine::SyncCursor() {
  CurX = static_cast<int16_t>(core_.CursorColumn());
  CurY = 0;
  StateBits = static_cast<Word>(core_.InsertMode() ? StateBits | vsInsertCursor
                                                   : StateBits & ~vsInsertCursor);
}

void TEditLine::OnKey(EventRec& ev) {
  if (!HasState(vsFocused)) return;
  Word key = ev.key();
  // The core sees each key first; Enter and Esc end the dialog only when the core did not take
  // them and el_EndsDialog is set.
  bool taken = core_.HandleKey(key);
  SyncCursor();
  MarkRepaint();
  if (taken) {
    MarkHandled(ev);
  } else if ((core_.Flags & el_EndsDialog) && (key == KRet || key == KESC)) {
    MarkHandled(ev);
    Finish(key == KRet ? cmOk : cmCancel);
  }
}

void TEditLine::OnCommand(EventRec& ev) {
  if (ev.command() == cmCancel && (core_.Flags & el_EscRestores) && HasState(vsFocused)) {
    Undo();
    // The event stays unhandled, so after the text is restored a modal container can still act on
    // the cancel command.
    return;
  }
  TVisual::OnCommand(ev);
}

void TEditLine::OnMouse(EventRec& ev) {
  if (ev.kind() != evMouseDown || !HasState(vsFocused)) return;
  TPoint o = AbsoluteOrigin();
  // The click column is counted from the first character shown: with FirstShown 4, the field at
  // column 10 and a click at column 13, the cursor goes to 7.
  core_.MoveCursor(core_.FirstShown + ev.posX() - o.x);
  SyncCursor();
  MarkHandled(ev);
}

void TEditLine::ChangeState(Word bits, bool on) {
  // This must be worked out before the base call changes the state bits; afterwards the loss of
  // focus could no longer be told from a field that never had it.
  bool leaving = (bits & vsFocused) && !on && HasState(vsFocused);
  TVisual::ChangeState(bits, on);
  if (leaving) StoreBack();
}

void TEditLine::Paint() {
  WriteText(0, 0, HasState(vsFocused) ? FieldSelAttr() : FieldAttr(), core_.Visible());
  SyncCursor();
}

void TEditLine::PlaceCursor() {
  SyncCursor();
  // The cursor may stand in the cell right of the field: place it as for a visual one
  // column wider.
  ++Width;
  TVisual::PlaceCursor();
  --Width;
}

}  // namespace lx
