/*
 * Turns a list position into a drawn scroll mark, and mouse presses on it into movement keys.
 * SetPosition stores the numbers and requests a repaint; Paint and KeyAt both derive the marked
 * part from MarkOffset and MarkLength, so the clickable zones match the picture. The mark does not
 * move the list itself: it posts a key and shows whatever SetPosition reports next.
 */
#include "toolkit/scroll_mark.h"

#include <algorithm>

#include "toolkit/colours.h"
#include "toolkit/event_queue.h"
#include "toolkit/frame.h"

namespace lx {

TScrollMark::TScrollMark(int x, int y, int length, bool vertical)
    : TVisual(vertical ? TRect{x, y, x + 1, y + length} : TRect{x, y, x + length, y + 1}),
      vertical_(vertical) {
  AcceptMask = evMouseDown | evMouseAuto;
}

void TScrollMark::SetPosition(int total, int visible, int current) {
  total = std::max(total, 0);
  visible = std::max(visible, 0);
  current = std::clamp(current, 1, std::max(total, 1));
  if (total == total_ && visible == visible_ && current == current_) return;
  total_ = total;
  visible_ = visible;
  current_ = current;
  MarkRepaint();
}

// The track excludes the two arrow cells. The + 1 terms keep both divisors above zero. For length
// 20, 20 visible and 100 total: 21 / (100 / 21 + 1) = 21 / 5 = 4 cells.
int TScrollMark::MarkLength() const {
  int track = std::max((vertical_ ? Height : Width) - 2, 0);
  int h = (visible_ + 1) / (total_ / (visible_ + 1) + 1);
  return std::clamp(h, std::min(1, track), track);
}

// Scales the free track by the current item. In that example 14 cells are free, so item 50 gives
// offset 7 and item 100 gives 14, the very end.
int TScrollMark::MarkOffset() const {
  int track = std::max((vertical_ ? Height : Width) - 2, 0);
  if (total_ <= 0) return 0;
  return (track - MarkLength()) * current_ / total_;
}

Word TScrollMark::KeyAt(int offset) const {
  int length = vertical_ ? Height : Width;
  // A horizontal mark reacts only within three cells of either end; the stretch between them gives
  // no key.
  if (!vertical_) return offset < 3 ? KLeft : offset >= length - 3 ? KRight : 0;
  if (offset == 0) return KUp;
  if (offset == length - 1) return KDn;
  int o = MarkOffset();
  // Offset 0 is the arrow, so the marked part begins at o + 1. With o = 7 and length 4, cells 8
  // ... 11 give no key, those above page up and those below page down.
  if (offset < o + 1) return KPgUp;
  if (offset > o + MarkLength()) return KPgdn;
  return 0;
}

void TScrollMark::OnMouse(EventRec& ev) {
  if (!Shown()) return;
  TPoint p = AbsoluteOrigin();
  Word key = KeyAt(vertical_ ? ev.posY() - p.y : ev.posX() - p.x);
  // The event is consumed even where no key results, as on the marked part.
  MarkHandled(ev);
  if (key) PostKey(key);
}

void TScrollMark::Paint() {
  int length = vertical_ ? Height : Width;
  if (length <= 0) return;
  auto put = [&](int i, char c, Byte attr) {
    char s[1] = {c};
    if (vertical_)
      WriteText(0, i, attr, std::string_view(s, 1));
    else
      WriteText(i, 0, attr, std::string_view(s, 1));
  };
  // When everything fits, the plain frame line is drawn, which also wipes out a mark painted
  // earlier.
  if (!Shown()) {
    for (int i = 0; i < length; ++i)
      put(i, vertical_ ? kSingleFrame[3] : kSingleFrame[1], Colors.Window);
    return;
  }
  int o = MarkOffset(), h = MarkLength();
  put(0, vertical_ ? '\x18' : '\x11', Colors.WinHead);
  put(length - 1, vertical_ ? '\x19' : '\x10', Colors.WinHead);
  for (int i = 1; i < length - 1; ++i) {
    bool marked = i >= o + 1 && i <= o + h;
    put(i, marked ? '\xB0' : '\xB1', marked ? Colors.HellWin : Colors.Window);
  }
}

}  // namespace lx
