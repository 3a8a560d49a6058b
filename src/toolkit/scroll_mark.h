// Scroll marks in a window's frame: a vertical mark in the right frame column of a list
// area ("\x18" top, "\x19" bottom, track "\xB1", marked part "\xB0") and a horizontal mark
// in the bottom frame row. Clicks post movement keys; holding the button repeats them.
#pragma once

#include "toolkit/visual.h"

namespace lx {

class TScrollMark : public TVisual {
 public:
  // A vertical mark of `length` rows, or a horizontal one of `length` columns.
  TScrollMark(int x, int y, int length, bool vertical);

  void OnMouse(EventRec& ev) override;
  void Paint() override;

  // Sets the position (total items, visible rows, 1-based current item) and redraws
  // when it changed.
  void SetPosition(int total, int visible, int current);
  bool Vertical() const { return vertical_; }
  // Length and first track row (0-based inside the mark) of the marked part.
  int MarkLength() const;
  int MarkOffset() const;
  // Whether the mark is drawn: the items do not all fit.
  bool Shown() const { return total_ > visible_; }

 private:
  Word KeyAt(int offset) const;
  bool vertical_;
  int total_ = 0, visible_ = 0, current_ = 1;
};

}  // namespace lx
