/*
 * Moves a current entry through a list by changing two numbers, the entries scrolled off above the
 * page and the row within it. The count is read through CountRef at each use, so the caller's
 * variable must outlive the scroller, and Clamp has to follow when it shrinks. Moves record the
 * old position with Save first, which Moved compares against. An empty list rests on row 1.
 */
#include "toolkit/scroller.h"

#include <algorithm>

#include "toolkit/sound.h"

namespace lx {

TScroller::TScroller(const Word* count, int pageSize, Byte mode) : CountRef(count), Mode(mode) {
  SetPageSize(pageSize);
}

void TScroller::Save() {
  SavedRow = Row;
  SavedTop = TopOffset;
}

void TScroller::AtEnd(bool bottom) {
  if (ScrollFlags & sf_Wrap) {
    if (bottom)
      GoHome();
    else
      GoEnd();
    if (ScrollFlags & sf_ReportWrap) Wrapped = true;
  }
  // The beep is independent of wrapping, so both happen when both flags are set.
  if (ScrollFlags & sf_BeepAtEnd) Beep();
}

void TScroller::GoHome() {
  Save();
  TopOffset = 0;
  Row = 1;
}

void TScroller::GoEnd() {
  Save();
  int count = Count();
  if (count < PageSize) {
    TopOffset = 0;
    Row = std::max(count, 1);
  } else {
    TopOffset = count - PageSize;
    Row = PageSize;
  }
}

void TScroller::LineDown() {
  int count = Count();
  if (Current() >= count) {
    // Saving before a move that may go nowhere makes Moved answer false at the end of the list;
    // without it the result of an earlier move would remain.
    Save();
    AtEnd(true);
    return;
  }
  Save();
  // The bar moves while it is above the margin or the last page is already showing; otherwise the
  // list scrolls beneath it. With a page of 10 in centred mode the bar stops at row 6 until the
  // list's end is visible.
  if (Row < LowMargin || TopOffset + PageSize >= count)
    ++Row;
  else
    ++TopOffset;
}

void TScroller::LineUp() {
  if (Current() < 2) {
    Save();
    AtEnd(false);
    return;
  }
  Save();
  if (Row <= HighMargin && TopOffset > 0)
    --TopOffset;
  else
    --Row;
}

void TScroller::PageUp() {
  if (TopOffset >= PageSize) {
    Save();
    TopOffset -= PageSize;
  } else if (Current() > PageSize) {
    // Less than a page is hidden above: the list goes to its top and the bar keeps its row.
    Save();
    TopOffset = 0;
  } else {
    GoHome();
  }
}

void TScroller::PageDown() {
  // Scrolls only if two more pages follow the current entry, which keeps the new page full. With
  // 100 entries and a page of 10, entry 80 moves to 90, but 81 jumps to 100.
  if (Count() < Current() + 2 * PageSize) {
    GoEnd();
  } else {
    Save();
    TopOffset += PageSize;
  }
}

void TScroller::GoTo(int i) {
  int count = Count();
  i = std::clamp(i, 1, std::max(count, 1));
  int startRow = Row, startTop = TopOffset;
  Byte flags = ScrollFlags;
  ScrollFlags = 0;  // no wrap and no beep on the way
  while (i > Current() + 2 * PageSize) PageDown();
  while (i < Current() - 2 * PageSize) PageUp();
  while (Current() < i) LineDown();
  while (Current() > i) LineUp();
  ScrollFlags = flags;
  // The single steps overwrote the saved position; putting the starting one back lets Moved judge
  // the jump as a whole.
  SavedRow = startRow;
  SavedTop = startTop;
}

void TScroller::SetPageSize(int n) {
  PageSize = std::max(n, 1);
  if (Mode == 0) {
    LowMargin = HighMargin = PageSize / 2 + 1;
  } else {
    LowMargin = PageSize;
    HighMargin = 1;
  }
  Clamp();
}

void TScroller::Clamp() {
  int count = Count();
  int cur = std::clamp(Current(), 1, std::max(count, 1));
  int top = std::clamp(TopOffset, 0, std::max(count - PageSize, 0));
  // The second clamp keeps the current entry on the page. If the count drops to 12 with a page of
  // 10, top 30 and row 5, entry 35 becomes 12, top becomes 2 and row 10.
  top = std::clamp(top, std::max(cur - PageSize, 0), cur - 1);
  TopOffset = top;
  Row = cur - top;
}

// True means the key was a movement key, even if the position stayed the same.
bool TScroller::MoveByKey(Word key) {
  switch (key) {
    case KHome:
      GoHome();
      return true;
    case KUp:
      LineUp();
      return true;
    case KPgUp:
      PageUp();
      return true;
    case KEnd:
      GoEnd();
      return true;
    case KDn:
      LineDown();
      return true;
    case KPgdn:
      PageDown();
      return true;
    default:
      return false;
  }
}

}  // namespace lx
