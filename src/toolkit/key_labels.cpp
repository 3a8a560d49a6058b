/*
 * Builds chains of key labels and shows them in a one-row bar that turns keys and mouse clicks
 * into commands. The factory functions link items through Next, and the bar owns whatever chain it
 * is given and frees it. ColumnOf works out the layout from the chain on each call, and painting
 * and hit testing both go through it, so they agree on where a label stands. A key is rewritten
 * into its command within the same event, while a click posts the command once the button is
 * released over the label first pressed.
 */
#include "toolkit/key_labels.h"

#include <algorithm>
#include <vector>

#include "shared/strings.h"
#include "toolkit/colours.h"
#include "toolkit/commands.h"
#include "toolkit/event_queue.h"

namespace lx {

// NewCancelLabel() reads this at each call, so a new value affects just the labels built
// afterwards.
Str20 CancelSuffix("-Abbr.");

namespace {

constexpr int kGap = 2;

// VisibleLen is measured once here from the stored text. Code that changes LabelText later must
// set it again, or columns and hit testing go wrong.
TLabelItem* makeItem(std::string_view text, Word key, Word command, Byte flags, TLabelItem* next) {
  auto* item = new TLabelItem;
  item->LabelText = text;
  item->VisibleLen = static_cast<Byte>(VisibleLength(item->LabelText));
  item->LabelKey = key;
  item->LabelCmd = command;
  item->LabelFlags = flags;
  item->Next = next;
  return item;
}

// Renders `s` with WriteMarked's markup into row cells from column x; cut at the row end.
void renderMarked(std::vector<ScreenCharTyp>& row, int x, std::string_view s) {
  // '~' switches brightness and takes no cell, so "~F10~-Ok" fills six cells with the first three
  // bright.
  bool bright = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '~') {
      bright = !bright;
      continue;
    }
    // A 00h or 01h byte makes the character after it literal, which is how a '~' can be shown. As
    // the last byte it is drawn itself.
    if ((c == '\0' || c == '\x01') && i + 1 < s.size()) c = s[++i];
    if (x < 0 || x >= static_cast<int>(row.size())) return;
    ScreenCharTyp& cell = row[static_cast<size_t>(x++)];
    cell.Zeichen = static_cast<Byte>(c);
    // Only the foreground half changes, so the background of a pressed or normal label stays.
    if (bright) cell.Farbe = static_cast<Byte>((cell.Farbe & 0xF0) | Colors.Hell);
  }
}

}  // namespace

TLabelItem* NewLabel(std::string_view text, Word key, Word command, TLabelItem* next) {
  return makeItem(text, key, command, 0, next);
}

TLabelItem* NewCharLabel(std::string_view text, char ch, Word command, TLabelItem* next) {
  // Without the cast to Byte a character from 80h up could be sign-extended into the high byte of
  // the key.
  return makeItem(text, static_cast<Byte>(ch), command, lfChar, next);
}

TLabelItem* NewCancelLabel(std::string_view suffix, TLabelItem* next) {
  Str40 text("~ESC~");
  text.append(suffix);
  return makeItem(text, KESC, cmCancel, lfCancel, next);
}

TLabelItem* NewCancelLabel() {
  return NewCancelLabel(CancelSuffix);
}

void DisposeLabels(TLabelItem* items) {
  while (items) {
    TLabelItem* next = items->Next;
    delete items;
    items = next;
  }
}

TLabelBar::TLabelBar(int x, int y, int width) : TVisual(TRect{x, y, x + width, y + 1}) {
  // Pre-processing lets the bar see a key before the focused visual does.
  OptionBits |= voPreProcess;
  AcceptMask = evMouse | evKeyDown | evCommand;
}

TLabelBar::~TLabelBar() {
  DisposeLabels(items_);
}

void TLabelBar::SetLabels(TLabelItem* items) {
  // Handing in the chain the bar already has must not free it, since it would then be used after
  // deletion.
  if (items == items_) return;
  DisposeLabels(items_);
  items_ = items;
  // The pressed label belonged to the chain just freed.
  pressed_ = nullptr;
  MarkRepaint();
}

// The bar takes over `item` with everything linked behind it: the whole chain goes in before the
// label now at `position`. Position 0 or less puts it in front.
void TLabelBar::AddLabel(TLabelItem* item, int position) {
  if (!item) return;
  TLabelItem** link = &items_;
  for (int i = 0; *link && i < position; ++i) link = &(*link)->Next;
  TLabelItem* last = item;
  while (last->Next) last = last->Next;
  last->Next = *link;
  *link = item;
  MarkRepaint();
}

// A position beyond the chain removes nothing. The link is moved past the item before it is
// deleted, and a press on it is forgotten.
void TLabelBar::RemoveLabel(int position) {
  TLabelItem** link = &items_;
  for (int i = 0; *link && i < position; ++i) link = &(*link)->Next;
  TLabelItem* gone = *link;
  if (!gone) return;
  *link = gone->Next;
  if (pressed_ == gone) pressed_ = nullptr;
  delete gone;
  MarkRepaint();
}

int TLabelBar::Count() const {
  int n = 0;
  for (TLabelItem* i = items_; i; i = i->Next) ++n;
  return n;
}

// Ordinary labels run from column 1 with two cells between them: lengths 10 and 6 start at 1 and
// 13. A cancel label is set from the right and leaves the last cell free, so 9 cells in a bar of
// 40 start at 30. One as long as the bar or longer gets a negative column and is neither painted
// nor hit.
int TLabelBar::ColumnOf(const TLabelItem* item) const {
  if (item->VisibleLen == 0) return -1;
  if (item->LabelFlags & lfCancel) return Width - item->VisibleLen - 1;
  int x = 1;
  for (TLabelItem* i = items_; i && i != item; i = i->Next)
    if (i->VisibleLen && !(i->LabelFlags & lfCancel)) x += i->VisibleLen + kGap;
  return x;
}

int TLabelBar::NeededWidth() const {
  int n = 0;
  for (TLabelItem* i = items_; i; i = i->Next)
    if (i->VisibleLen) n += i->VisibleLen + kGap;
  return n;
}

TLabelItem* TLabelBar::LabelAt(int x) const {
  for (TLabelItem* i = items_; i; i = i->Next) {
    int col = ColumnOf(i);
    if (col >= 0 && x >= col && x < col + i->VisibleLen) return i;
  }
  return nullptr;
}

// The first match in chain order wins. An lfChar label compares just the character, without regard
// to case; other labels need the complete key code.
TLabelItem* TLabelBar::LabelForKey(Word key) const {
  for (TLabelItem* i = items_; i; i = i->Next) {
    if (i->LabelFlags & lfChar) {
      Byte ch = charOf(key);
      // Keys that carry no character give 0 and must not match an lfChar label.
      if (ch != 0 && UpperASM(static_cast<char>(ch)) == UpperASM(static_cast<char>(i->LabelKey)))
        return i;
    } else if (i->LabelKey == key) {
      return i;
    }
  }
  return nullptr;
}

void TLabelBar::OnKey(EventRec& ev) {
  // The event is replaced and not marked as handled, so the dispatch goes on with a command in
  // place of the key.
  if (TLabelItem* l = LabelForKey(ev.key())) ev = EventRec::message(l->EventKind, l->LabelCmd);
}

void TLabelBar::ReleasePress() {
  if (!pressed_) return;
  pressed_ = nullptr;
  MarkRepaint();
}

void TLabelBar::OnMouse(EventRec& ev) {
  TPoint o = AbsoluteOrigin();
  // A position outside the bar's row counts as being over no label.
  TLabelItem* over = ev.posY() == o.y ? LabelAt(ev.posX() - o.x) : nullptr;
  switch (ev.kind()) {
    case evMouseDown:
      if (!over) return;
      pressed_ = over;
      MarkRepaint();
      MarkHandled(ev);
      break;
    case evMouseUp:
      if (!pressed_) return;
      // Sliding off the label has already dropped the press, so coming back before the release
      // does not post the command.
      if (over == pressed_) PostEvent(EventRec::message(over->EventKind, over->LabelCmd));
      ReleasePress();
      MarkHandled(ev);
      break;
    default:
      if (pressed_ && over != pressed_) ReleasePress();
  }
}

void TLabelBar::Paint() {
  if (Width <= 0) return;
  // The row is put together in memory and written with one call, so no half-drawn state reaches
  // the screen.
  std::vector<ScreenCharTyp> row(static_cast<size_t>(Width), ScreenCharTyp{' ', Colors.Window});
  for (TLabelItem* i = items_; i; i = i->Next) {
    int col = ColumnOf(i);
    if (col < 0) continue;
    Byte attr = i == pressed_ ? Colors.AuswFarbe : Colors.Window;
    // The label's attribute must be in the cells before renderMarked runs, because that takes the
    // background from them.
    for (int k = std::max(col, 0); k < std::min<int>(col + i->VisibleLen, Width); ++k)
      row[static_cast<size_t>(k)].Farbe = attr;
    renderMarked(row, col, i->LabelText);
  }
  WriteCellsAt(0, 0, row.data(), Width);
}

}  // namespace lx
