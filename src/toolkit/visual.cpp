/*
 * Supplies the base behaviour of visuals. NextEvent collects input and Dispatch passes an event by
 * kind to OnKey, OnMouse or OnCommand. A handler claims the event with MarkHandled, which SendTo
 * relies on to tell its caller who answered. Drawing is deferred: MarkRepaint sets a flag and
 * RepaintIfNeeded paints later. The writers turn relative positions into screen cells and cut them
 * to the visible area through ClipRow.
 */
#include "toolkit/visual.h"

#include <algorithm>

#include "shared/strings.h"
#include "toolkit/colours.h"
#include "toolkit/commands.h"
#include "toolkit/container.h"
#include "toolkit/cursor.h"
#include "toolkit/event_queue.h"
#include "toolkit/keyboard.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace lx {

TVisual::TVisual(const TRect& bounds)
    : Left(static_cast<int16_t>(bounds.left)),
      Top(static_cast<int16_t>(bounds.top)),
      Width(static_cast<int16_t>(std::max(0, bounds.right - bounds.left))),
      Height(static_cast<int16_t>(std::max(0, bounds.bottom - bounds.top))),
      NormalAttr(Colors.Window),
      SelectAttr(Colors.AuswFarbe) {}

TVisual::~TVisual() {
  if (Parent) Parent->RemoveChild(this);
}

void TVisual::IdleTick() {
  if (IdleHook) IdleHook();
}

void TVisual::NextEvent(EventRec& ev) {
  if (MouseDiscardRequested()) DiscardMouseInput();
  do {
    // In a do-while loop, continue jumps to the AcceptEvent test, so a pending event is offered
    // before mouse and keyboard are read.
    if (TakePendingEvent(ev)) continue;
    GetMouseEvent(ev);
    if (ev.kind() == evNothing && KeyAvailable()) ev = EventRec::keyDown(ReadKeyCode());
    if (ev.kind() == evNothing) {
      IdleTick();
      if (!EventPending()) WaitForInput();  // an event the idle slot posted comes at once
    }
  } while (!AcceptEvent(ev));
  CurEvent = ev;
}

bool TVisual::AcceptEvent(const EventRec& ev) {
  return ev.kind() != evNothing;
}

void TVisual::OnKey(EventRec&) {}

void TVisual::OnCommand(EventRec& ev) {
  if (!IsGlobalCommand(ev.command())) return;
  Word cmd = ev.command();
  MarkHandled(ev);
  RunGlobalCommand(cmd);
}

void TVisual::Dispatch(EventRec& ev) {
  // Answers TWin::Place, which sends the new window in Info: the window is moved one column right
  // of this visual's origin, on the same row. Place goes on to adjust that position to the screen.
  if (ev.kind() == evCommand && ev.command() == cmAnnounce && HasState(vsSelected)) {
    if (auto* win = static_cast<TVisual*>(ev.infoPtr())) {
      TPoint o = AbsoluteOrigin();
      win->Left = static_cast<int16_t>(o.x + 1);
      win->Top = static_cast<int16_t>(o.y);
      win->OptionBits &= static_cast<Word>(~voCascade);
    }
    MarkHandled(ev);
    return;
  }
  ClickSelect(ev);
  HandleByKind(ev);
}

void TVisual::HandleByKind(EventRec& ev) {
  Word kind = ev.kind();
  if (kind & evKeyDown)
    OnKey(ev);
  else if (kind & evMouse)
    OnMouse(ev);
  else if (kind & evCommand)
    OnCommand(ev);
}

void TVisual::ClickSelect(EventRec& ev) {
  if (ev.kind() != evMouseDown || !HasOption(voSelectable) || HasState(vsDisabled) ||
      HasState(vsSelected) || !Parent)
    return;
  Parent->FocusChild(this);
  // Claiming the press sets its kind to evNothing, so HandleByKind then finds no handler and the
  // first press merely selects. With voFirstClick, as in TTextView, the same press goes on to
  // OnMouse.
  if (!HasOption(voFirstClick)) MarkHandled(ev);
}

void TVisual::ItemText(int, String& s) {
  s.clear();
}

int TVisual::ItemTotal() {
  return 0;
}

void TVisual::OnMouse(EventRec&) {}

void TVisual::ChangeState(Word bits, bool on) {
  Word old = StateBits;
  StateBits = static_cast<Word>(on ? StateBits | bits : StateBits & ~bits);
  // Only bits that really flip have effects: focusing a focused visual sends no second broadcast
  // and causes no repaint.
  Word changed = old ^ StateBits;
  if (changed & vsVisible) {
    if (on)
      MarkRepaint();
    else if (Parent && !Parent->Dying())
      Parent->MarkRepaint();  // uncovers what the visual hid
  }
  if (changed & (vsSelected | vsFocused)) MarkRepaint();
  // An owner that is being destroyed gets neither repaint requests nor broadcasts.
  if ((changed & vsFocused) && Parent && !Parent->Dying())
    SendTo(Parent, evBroadcast, on ? cmFocused : cmUnfocused, this);
}

bool TVisual::CanClose(Word) {
  return true;
}

Word TVisual::RunModal() {
  return 0;
}

void TVisual::Paint() {}

void TVisual::RepaintIfNeeded() {
  if (!HasState(vsRepaint)) return;
  // Cleared before painting, so a MarkRepaint made during Paint survives for the next pass.
  StateBits &= static_cast<Word>(~vsRepaint);
  if (Exposed()) Paint();
}

// The command ends up in ResultCmd of the nearest modal visual; without one up the chain it is
// dropped.
void TVisual::Finish(Word command) {
  for (TVisual* v = this; v; v = v->Parent) {
    if (v->HasState(vsModal)) {
      v->ResultCmd = command;
      return;
    }
  }
}

void TVisual::StoreData() {}

void TVisual::OnUnhandled(EventRec& ev) {
  if (ev.kind() != evKeyDown) return;
  Word cmd = GlobalKeyCommand(ev.key());
  if (cmd == 0) return;
  MarkHandled(ev);
  RunGlobalCommand(cmd);
}

namespace {

// True when a visual in front of `v` in any owner's ring covers the screen cell.
bool CoveredInFront(const TVisual* v, int x, int y) {
  // Siblings ahead of `v` in the owner's order lie in front of it. The test is repeated for each
  // owner, since something covering the owner covers `v` too.
  for (; v->Parent; v = v->Parent) {
    const TContainer* owner = v->Parent;
    for (TVisual* s = owner->FirstChild(); s && s != v; s = owner->ChildAfter(s))
      if (s->HasState(vsVisible) && s->ContainsAbsolute(x, y)) return true;
  }
  return false;
}

}  // namespace

void TVisual::PlaceCursor() {
  // HasState demands both bits, so the cursor shows only in a focused visual that asks for one,
  // and only while it lies within the visual's bounds.
  bool show = HasState(vsCursorOn | vsFocused) && CurX >= 0 && CurX < Width && CurY >= 0 &&
              CurY < Height && Exposed();
  TPoint o = AbsoluteOrigin();
  int x = o.x + CurX, y = o.y + CurY;
  if (show && !CoveredInFront(this, x, y)) {
    SetCursorPos(x, y);
    SetCursorKind(HasState(vsInsertCursor) ? 0 : 1);
  } else {
    HideCursor();
  }
}

void TVisual::MarkHandled(EventRec& ev) {
  ev.setKind(evNothing);
  ev.setInfoPtr(this);
}

TPoint TVisual::AbsoluteOrigin() const {
  TPoint p;
  for (const TVisual* v = this; v; v = v->Parent) {
    p.x += v->Left;
    p.y += v->Top;
    // Tested after adding, so an absolute visual still counts its own Left and Top but ignores its
    // owners: Left 3 inside an owner at 10 gives 13, or 3 with voAbsolute.
    if (v->HasOption(voAbsolute)) break;
  }
  return p;
}

bool TVisual::ContainsAbsolute(int x, int y) const {
  TPoint o = AbsoluteOrigin();
  return x >= o.x && x < o.x + Width && y >= o.y && y < o.y + Height;
}

bool TVisual::Exposed() const {
  for (const TVisual* v = this; v; v = v->Parent)
    if (!v->HasState(vsVisible)) return false;
  return true;
}

void TVisual::MarkRepaint() {
  StateBits |= vsRepaint;
}

TVisual::Clip TVisual::ClipRow(int x, int y) const {
  TPoint o = AbsoluteOrigin();
  Clip c{o.x + x, o.y + y, 0, 0};
  // A row outside the screen or an owner returns with columns 0, which the writers take as nothing
  // to draw.
  if (c.y < 0 || c.y >= kScreenRows) return c;
  int left = 0, right = kScreenColumns;
  for (const TVisual* v = this; v; v = v->Parent) {
    TPoint p = v->AbsoluteOrigin();
    if (c.y < p.y || c.y >= p.y + v->Height) return c;
    left = std::max(left, p.x);
    right = std::min(right, p.x + v->Width);
  }
  // For a visual at screen column 10 with Width 5 and no narrower owner, x = -2 gives skip 2,
  // columns 5 and first column 10.
  c.skip = std::max(0, left - c.x);
  c.columns = std::max(0, right - std::max(c.x, left));
  c.x = std::max(c.x, left);
  return c;
}

void TVisual::WriteText(int x, int y, Byte attr, std::string_view s) {
  Clip c = ClipRow(x, y);
  if (c.columns == 0 || static_cast<size_t>(c.skip) >= s.size()) return;
  WriteStrAttr(c.x, c.y, attr,
               s.substr(static_cast<size_t>(c.skip), static_cast<size_t>(c.columns)));
}

void TVisual::WriteMarkedText(int x, int y, Byte attr, std::string_view s) {
  Clip c = ClipRow(x, y);
  if (c.columns == 0) return;
  // The skip counts cells, not bytes, so marked text cannot be cut with substr; DropVisible also
  // carries over a highlight that began in the skipped part.
  String shown = DropVisible(s, static_cast<size_t>(c.skip));
  WriteAttrMarked(c.x, c.y, attr, CutVisible(shown, static_cast<size_t>(c.columns)));
}

void TVisual::WriteCharsAt(int x, int y, std::string_view s) {
  Clip c = ClipRow(x, y);
  if (c.columns == 0 || static_cast<size_t>(c.skip) >= s.size()) return;
  WriteChars(c.x, c.y, s.substr(static_cast<size_t>(c.skip), static_cast<size_t>(c.columns)));
}

void TVisual::FillRowAttr(int x, int y, Byte attr, int n) {
  Clip c = ClipRow(x, y);
  // The skipped cells use up part of n: 10 cells with skip 4 leave at most 6, and a result below 1
  // draws nothing.
  n = std::min(n - c.skip, c.columns);
  if (n > 0) FillAttr(c.x, c.y, attr, n);
}

void TVisual::WriteCellsAt(int x, int y, const ScreenCharTyp* cells, int n) {
  Clip c = ClipRow(x, y);
  n = std::min(n - c.skip, c.columns);
  if (n > 0) WriteCells(c.x, c.y, cells + c.skip, n);
}

void TVisual::ClearArea() {
  String blank = Spaces(static_cast<size_t>(std::max<int16_t>(Width, 0)));
  for (int y = 0; y < Height; ++y) WriteText(0, y, NormalAttr, blank);
}

// A '~' toggles the highlight, '\0' plus an attribute byte opens a run that a single '\0' closes,
// and '\x01' makes one cell together with the next byte. The loop stops only at the next cell that
// would be shown, so closing markup behind the last one is kept: "~ab~c" cut to 2 gives "~ab~".
String CutVisible(std::string_view s, size_t columns) {
  size_t shown = 0, i = 0;
  bool inRun = false;
  while (i < s.size()) {
    char c = s[i];
    if (c == '~') {
      ++i;
    } else if (c == '\0') {
      i += inRun ? 1 : 2;
      inRun = !inRun;
    } else {
      if (shown == columns) break;
      ++shown;
      i += c == '\x01' ? 2 : 1;
    }
  }
  // A two-byte mark at the very end of the text can push i past it, hence the limit.
  return String(s.substr(0, std::min(i, s.size())));
}

// Tracks the markup state while dropping cells, then opens it again in front of the rest: "~ab~c"
// without its first cell becomes "~b~c". For an attribute run the saved attribute byte is repeated
// as well.
String DropVisible(std::string_view s, size_t columns) {
  size_t dropped = 0, i = 0;
  bool bright = false, inRun = false;
  char runAttr = 0;
  while (i < s.size() && dropped < columns) {
    char c = s[i];
    if (c == '~') {
      bright = !bright;
      ++i;
    } else if (c == '\0') {
      if (!inRun && i + 1 < s.size()) runAttr = s[i + 1];
      i += inRun ? 1 : 2;
      inRun = !inRun;
    } else {
      ++dropped;
      i += c == '\x01' ? 2 : 1;
    }
  }
  String r;
  if (inRun) {
    r.push_back('\0');
    r.push_back(runAttr);
  }
  if (bright) r.push_back('~');
  r.append(s.substr(std::min(i, s.size())));
  return r;
}

void* SendTo(TVisual* receiver, Word kind, Word command, void* info) {
  // A null receiver is allowed; TWin::Place relies on this when there is no previous window.
  if (!receiver) return nullptr;
  EventRec ev = EventRec::message(kind, command);
  ev.setInfoPtr(info);
  receiver->Dispatch(ev);
  return ev.kind() == evNothing ? ev.infoPtr() : nullptr;
}

}  // namespace lx
