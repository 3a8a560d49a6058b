/*
 * Runs a menu as a modal window in which keys and mouse move a current item and choose it. Item
 * indexes are 0-based here, while the scroller and the reported result count from 1. Moves go
 * through the scroller and then DrawItems, and choices go through Choose, which ends the box, runs
 * a procedure or opens a nested box. Marks are changed in a private copy that RunModal hands back
 * after the loop, so a cancel leaves the caller's set as it was.
 */
#include "toolkit/menu_box.h"

#include <algorithm>

#include "platform/pc/machine.h"
#include "toolkit/commands.h"
#include "toolkit/event_queue.h"
#include "toolkit/screen.h"

namespace lx {

namespace {

constexpr int kMinBoxWidth = 5;
constexpr Byte kSpaceScan = 0x39;

// The BIOS shift flags (Ctrl and Alt among them) as they were when the last key came.
Byte shiftFlags() {
  // ShiftState keeps just the two Shift bits, so Ctrl and Alt need this call of their own.
  pc::Regs r;
  r.ax = 0x0200;
  pc::machine().interrupt(0x16, r);
  return r.al();
}

}  // namespace

// A width set in the menu counts for the whole box and is held between 5 and the screen's columns.
// Otherwise the widest item decides, within the item limits, plus 4 cells.
int MenuBoxWidth(const TMenu& menu) {
  if (menu.Width > 0) return std::clamp(menu.Width, kMinBoxWidth, kScreenColumns);
  int widest = 0;
  for (const TMenuItem* i = menu.Items; i; i = i->NextItem)
    widest = std::max(widest, ItemNeededWidth(*i));
  return std::clamp(widest, kMinItemWidth, kMaxItemWidth) + 4;
}

int MenuBoxHeight(const TMenu& menu) {
  return std::min(CountItems(menu.Items), kMaxMenuRows) + 4;
}

// The scroller gets the address of count_, so count_ must be set before it and live as long.
// `start` is 1-based and clamped: with 5 items, 9 means the last one. If it falls on a separator,
// the next selectable item below is taken, or else the first in the menu.
TMenuBox::TMenuBox(TMenu& menu, Word* result, ByteSet* marks, int start)
    : TWin(MenuBoxWidth(menu), MenuBoxHeight(menu)),
      menu_(menu),
      result_(result),
      callerMarks_(marks),
      count_(static_cast<Word>(CountItems(menu.Items))),
      scroller_(&count_, std::min<int>(count_, kMaxMenuRows), kEdgeScrolling) {
  scroller_.ScrollFlags = sf_Wrap;
  SetTitle(menu.Title);
  if (marks) {
    marks_ = *marks;
    LabelBar->AddLabel(NewLabel("~F10~-Ok", KF10, cmEndModal), 0);
    // Wide enough that the labels do not run into each other.
    Width = static_cast<int16_t>(std::max<int>(Width, LabelBar->NeededWidth() + 2));
  }
  selectable_ = FirstSelectable(0, 1) >= 0;
  int at = std::clamp<int>(start, 1, std::max<int>(count_, 1)) - 1;
  int first = FirstSelectable(at, 1);
  MoveTo(first >= 0 ? first : FirstSelectable(0, 1));
}

// Gives -1 when the menu is empty or holds nothing but separators, so callers must allow for no
// current item.
int TMenuBox::CurrentIndex() const {
  return selectable_ ? scroller_.Current() - 1 : -1;
}

bool TMenuBox::OnSeparator() const {
  const TMenuItem* item = CurrentItem();
  return item && item->IsSeparator();
}

TMenuItem* TMenuBox::CurrentItem() const {
  return ItemAt(menu_.Items, CurrentIndex());
}

int TMenuBox::PageRows() const {
  return std::min<int>(count_, kMaxMenuRows);
}

// With TopOffset 3, the second item row stands for index 4. Rows outside the item area or past the
// last item give -1.
int TMenuBox::IndexAtRow(int row) const {
  int i = scroller_.TopOffset + row - kFirstItemRow;
  return row >= kFirstItemRow && row < kFirstItemRow + PageRows() && i < count_ ? i : -1;
}

// `direction` has to be 1 or -1; with 0 the loop would never leave a separator.
int TMenuBox::FirstSelectable(int from, int direction) const {
  for (int i = from; i >= 0 && i < count_; i += direction) {
    const TMenuItem* item = ItemAt(menu_.Items, i);
    if (item && !item->IsSeparator()) return i;
  }
  return -1;
}

// Items with mo_IDNr report their id, others their position, so index 2 gives 3. 0 stands for
// cancel or no item.
Word TMenuBox::ResultFor(Word command) const {
  const TMenuItem* item = CurrentItem();
  if (command == cmCancel || !item) return 0;
  return item->HasFlag(mo_IDNr) ? item->ItemId : static_cast<Word>(CurrentIndex() + 1);
}

// Separators are not checked for here; the constructor and the mouse code do that before they
// call.
void TMenuBox::MoveTo(int index) {
  if (index < 0 || index >= count_) return;
  scroller_.GoTo(index + 1);
  DrawItems();
}

void TMenuBox::Move(Word key) {
  if (!selectable_) return;
  bool upwards = key == KUp || key == KEnd;
  if (key == KUp) scroller_.LineUp();
  if (key == KDn) scroller_.LineDown();
  if (key == KHome) scroller_.GoHome();
  if (key == KEnd) scroller_.GoEnd();
  // Steps on over separators in the direction of travel: Home continues downwards and End upwards.
  // In a menu of item, separator, item, Down goes from position 1 over 2 to 3. The limit of count_
  // steps keeps the wrapping scroller from circling forever.
  for (int n = 0; n < count_ && OnSeparator(); ++n) {
    if (upwards)
      scroller_.LineUp();
    else
      scroller_.LineDown();
  }
  DrawItems();
}

void TMenuBox::ToggleMark(int index) {
  // The set holds 256 marks, so items from index 256 on cannot be marked.
  if (index >= 0 && index < 256) marks_.flip(static_cast<size_t>(index));
}

void TMenuBox::SetAllMarks(bool on) {
  int i = 0;
  for (const TMenuItem* item = menu_.Items; item && i < 256; item = item->NextItem, ++i)
    if (item->HasFlag(mo_Togle)) marks_.set(static_cast<size_t>(i), on);
}

// Ctrl clears the marks of all toggling items, Alt sets them, and a plain space flips the current
// one. Ctrl is tested first and wins if both are down. False lets OnKey try the space as an item's
// own key.
bool TMenuBox::HandleSpace() {
  Byte shift = shiftFlags();
  const TMenuItem* item = CurrentItem();
  if (shift & sb1_CtrlTaste)
    SetAllMarks(false);
  else if (shift & sb1_AltTaste)
    SetAllMarks(true);
  else if (item && item->HasFlag(mo_Togle))
    ToggleMark(CurrentIndex());
  else
    return false;
  DrawItems();
  return true;
}

void TMenuBox::OnKey(EventRec& ev) {
  Word key = ev.key();
  bool handled = true;
  switch (key) {
    case KUp:
    case KDn:
    case KHome:
    case KEnd:
      Move(key);
      break;
    case KRet:
      Choose();
      break;
    case KLeft:
    case KRight:
      // A box under a menu bar gives up both keys, a submenu just Left. Otherwise they stay
      // unhandled.
      handled = Sides == SideKeys::MenuBar || (Sides == SideKeys::Back && key == KLeft);
      if (handled) {
        // Only a menu bar needs to know which key closed the box; for a submenu, Left is a plain
        // cancel.
        ExitKey = Sides == SideKeys::MenuBar ? key : 0;
        Finish(cmCancel);
      }
      break;
    default:
      if (scanOf(key) == kSpaceScan && HandleSpace()) break;
      handled = false;
      int i = 0;
      // The whole list is searched, so an item scrolled out of view answers its key too.
      for (TMenuItem* item = menu_.Items; item; item = item->NextItem, ++i) {
        if (ItemAnswersKey(*item, key)) {
          MoveTo(i);
          Choose();
          handled = true;
          break;
        }
      }
  }
  if (handled) MarkHandled(ev);
}

void TMenuBox::OnMouse(EventRec& ev) {
  TPoint o = AbsoluteOrigin();
  int col = ev.posX() - o.x, row = ev.posY() - o.y;
  // The frame columns at both sides belong to no item.
  int index = col > 0 && col < Width - 1 ? IndexAtRow(row) : -1;
  bool onItem = index >= 0 && !ItemAt(menu_.Items, index)->IsSeparator();
  switch (ev.kind()) {
    case evMouseDown:
      if (!onItem) break;
      pressed_ = true;
      MoveTo(index);
      MarkHandled(ev);
      return;
    case evMouseMove:
    case evMouseAuto:
      // Dragging with the button down takes the current item along, but nothing is chosen before
      // the release.
      if (pressed_ && onItem) MoveTo(index);
      if (pressed_) {
        MarkHandled(ev);
        return;
      }
      break;
    case evMouseUp:
      if (pressed_ && onItem) {
        pressed_ = false;
        MarkHandled(ev);
        // If the release lands on an item that is not the current one, the press just ends.
        if (index == CurrentIndex()) Choose();
        return;
      }
      pressed_ = false;
      break;
    default:
      break;
  }
  TWin::OnMouse(ev);
}

void TMenuBox::Choose() {
  TMenuItem* item = CurrentItem();
  if (!item) return;
  // Toggling comes before the command is looked at, so a toggling item may also end the box. With
  // kItemRunsAction and neither procedure nor submenu, it flips its mark and the box stays open.
  if (item->HasFlag(mo_Togle)) {
    ToggleMark(CurrentIndex());
    DrawItems();
  }
  switch (item->ItemCmd) {
    case kItemReportsPosition:
      Finish(cmOk);
      break;
    case kItemRunsAction:
      if (item->Procedure)
        item->Procedure();
      else if (item->SubMenu)
        OpenSubMenu(*item->SubMenu);
      break;
    default:
      // The command is posted first and then the box ends, so it is dispatched by a loop further
      // out.
      PostCommand(item->ItemCmd);
      Finish(cmOk);
  }
}

namespace {

// Whether the event a submenu left pending is a command that is not a global one.
bool PendingCommandIsForOwner() {
  EventRec ev;
  if (!TakePendingEvent(ev)) return false;
  // The event was taken out just to look at it and goes back for the loop that runs next.
  PostEvent(ev);
  return ev.kind() == evCommand && !IsGlobalCommand(ev.command());
}

}  // namespace

void TMenuBox::OpenSubMenu(TMenu& submenu) {
  TMenuBox box(submenu);
  box.Sides = SideKeys::Back;
  box.Left = static_cast<int16_t>(Left + 4);
  // `&&` leaves the pending event alone after a cancel. A submenu that ended by reporting a
  // position has posted no command itself, so that choice alone does not close this box. In deeper
  // nesting each level makes the same test and they close one after another.
  box.Top = static_cast<int16_t>(Top + kFirstItemRow + scroller_.Row);
  // A global command chosen in the submenu runs from this box's loop, which stays open;
  // any other command is for the owner: this box ends too, so the command travels up.
  if (box.RunModal() == cmOk && PendingCommandIsForOwner()) Finish(cmOk);
}

void TMenuBox::DrawItems() {
  // The constructor already calls MoveTo before the window is open, when there is nothing to draw
  // on.
  if (!IsOpen()) return;
  int inner = Inner();
  for (int row = 0; row < PageRows(); ++row) {
    int i = scroller_.TopOffset + row;
    const TMenuItem* item = ItemAt(menu_.Items, i);
    if (!item) break;
    String text = ItemRowText(*item, inner, Marked(i));
    if (item->IsSeparator())
      WriteText(0, kFirstItemRow + row, NormalAttr, text);
    else
      WriteMarkedText(1, kFirstItemRow + row, i == CurrentIndex() ? SelectAttr : NormalAttr, text);
  }
}

void TMenuBox::PaintContents() {
  DrawItems();
}

void TMenuBox::ItemText(int index, String& s) {
  const TMenuItem* item = ItemAt(menu_.Items, index);
  s = item ? std::string_view(item->ItemCaption) : std::string_view();
}

int TMenuBox::ItemTotal() {
  return count_;
}

Word TMenuBox::RunModal() {
  // Cleared so that a box run a second time does not report the key of its last run.
  ExitKey = 0;
  Word command = TWin::RunModal();
  // The result is written after a cancel too, as 0, whereas the marks are copied back just for
  // other endings.
  if (result_) *result_ = ResultFor(command);
  if (callerMarks_ && command != cmCancel) *callerMarks_ = marks_;
  return command;
}

// The box lives only for this call, and 0 means nothing was chosen. `marks` is read at the start
// and updated unless the menu is cancelled.
Word RunMenu(TMenu& menu, ByteSet* marks, int start) {
  Word result = 0;
  TMenuBox box(menu, &result, marks, start);
  box.RunModal();
  return result;
}

}  // namespace lx
