/*
 * Shows a row of menu titles and runs the box of the chosen one. Keys and mouse presses both end
 * in Open, which stays in a loop of modal boxes until one closes without Left or Right. Columns
 * are derived from the item widths on each call, so painting, hit testing and box placement agree.
 * The bar owns its items and, through them, their menus.
 */
#include "toolkit/menu_bar.h"

#include <algorithm>

#include "shared/strings.h"
#include "toolkit/commands.h"
#include "toolkit/event_queue.h"
#include "toolkit/menu_box.h"

namespace lx {

TBarItem* NewBarItem(int width, std::string_view text, std::string_view title, TMenu* submenu,
                     TBarItem* next) {
  auto* item = new TBarItem;
  item->Text = text;
  item->Width = std::max(width, 0);
  item->SubMenu = submenu;
  // The title is written into the submenu itself; an empty one leaves the submenu's own in place.
  if (submenu && !title.empty()) submenu->Title = title;
  item->Hotkey = HotkeyOf(item->Text);
  item->Next = next;
  return item;
}

void DisposeBarItems(TBarItem* items) {
  while (items) {
    TBarItem* next = items->Next;
    delete items;
    items = next;
  }
}

TMenuBar::TMenuBar(TBarItem* items) : TVisual(TRect{0, 0, 80, 1}), items_(items) {
  OptionBits |= voSelectable | voFullWidth;
  AcceptMask = evMouse | evKeyDown | evCommand;
}

TMenuBar::~TMenuBar() {
  DisposeBarItems(items_);
}

TMenuBar* NewMenuBar(TBarItem* items) {
  return new TMenuBar(items);
}

int TMenuBar::Count() const {
  int n = 0;
  for (TBarItem* i = items_; i; i = i->Next) ++n;
  return n;
}

TBarItem* TMenuBar::ItemAtIndex(int index) const {
  TBarItem* i = index >= 0 ? items_ : nullptr;
  for (; i && index > 0; --index) i = i->Next;
  return i;
}

// The remainder of a negative number is negative in C++, so n is added before the second one: with
// 4 items, -1 gives 3 and 4 gives 0. An empty bar gives 0 and avoids dividing by zero.
int TMenuBar::Wrap(int index) const {
  int n = Count();
  return n == 0 ? 0 : (index % n + n) % n;
}

int TMenuBar::WidthOf(int index) const {
  const TBarItem* i = ItemAtIndex(index);
  if (!i) return 0;
  return i->Width > 0 ? i->Width : static_cast<int>(VisibleLength(i->Text)) + 2;
}

// Widths of 7 and 9 put the first three items at columns 1, 8 and 17.
int TMenuBar::ColumnOf(int index) const {
  int x = 1;
  for (int k = 0; k < index; ++k) x += WidthOf(k);
  return x;
}

int TMenuBar::IndexAt(int x) const {
  int n = Count();
  for (int k = 0; k < n; ++k) {
    int col = ColumnOf(k);
    if (x >= col && x < col + WidthOf(k)) return k;
  }
  return -1;
}

// Each turn builds a new box for the current item. Reaching a neighbour without a submenu makes it
// current and ends the loop, with the command of the box before it.
Word TMenuBar::Open(int index) {
  Word command = cmCancel;
  opened_ = true;
  for (;;) {  // every turn waits for the user's Left or Right in the box
    current_ = Wrap(index);
    MarkRepaint();
    // The bar is repainted right away so the new current item shows before RunModal takes over.
    RepaintIfNeeded();
    TBarItem* item = ItemAtIndex(current_);
    if (!item || !item->SubMenu) break;
    TPoint o = AbsoluteOrigin();
    TMenuBox box(*item->SubMenu, &lastResult_);
    box.Sides = SideKeys::MenuBar;
    box.Left = static_cast<int16_t>(o.x + ColumnOf(current_));
    box.Top = static_cast<int16_t>(o.y + 1);
    command = box.RunModal();
    // ExitKey is 0 unless Left or Right closed the box, so a choice or Esc ends the loop here.
    if (box.ExitKey == 0) break;
    index = current_ + (box.ExitKey == KLeft ? -1 : 1);
  }
  opened_ = false;
  MarkRepaint();
  return command;
}

void TMenuBar::OnKey(EventRec& ev) {
  if (!HasState(vsFocused) || Count() == 0) return;
  Word key = ev.key();
  int open = -1;
  switch (key) {
    case KLeft:
    case KRight:
      current_ = Wrap(current_ + (key == KLeft ? -1 : 1));
      MarkRepaint();
      MarkHandled(ev);
      return;
    case KRet:
    case KDn:
      open = current_;
      break;
    default: {
      Byte ch = charOf(key);
      int k = 0;
      // Keys without a character have ch 0 and skip the search, and the first item with the letter
      // wins.
      for (TBarItem* i = items_; i && ch && open < 0; i = i->Next, ++k)
        if (i->Hotkey && i->Hotkey == static_cast<Byte>(UpperASM(static_cast<char>(ch)))) open = k;
    }
  }
  if (open < 0) return;
  MarkHandled(ev);
  Open(open);
}

void TMenuBar::OnMouse(EventRec& ev) {
  if (ev.kind() != evMouseDown) return;
  TPoint o = AbsoluteOrigin();
  int index = ev.posY() == o.y ? IndexAt(ev.posX() - o.x) : -1;
  if (index < 0) return;
  MarkHandled(ev);
  RequestMouseDiscard();  // the release of this press must not close the menu
  Open(index);
}

void TMenuBar::Paint() {
  ClearArea();
  int k = 0;
  for (TBarItem* i = items_; i; i = i->Next, ++k) {
    String text(" ");
    text.append(i->Text);
    // Cutting and padding to the item's width lets the selection colour fill its columns exactly
    // and keeps long text out of the next item.
    text = PadVisible(CutMarked(text, static_cast<size_t>(WidthOf(k))),
                      static_cast<size_t>(WidthOf(k)));
    // opened_ keeps the item highlighted while its box is open, even if the bar is not focused
    // then.
    bool current = k == current_ && (opened_ || HasState(vsFocused));
    WriteMarkedText(ColumnOf(k), 0, current ? SelectAttr : NormalAttr, text);
  }
}

}  // namespace lx
