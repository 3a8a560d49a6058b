// The scroller: the position logic of a list of entries shown in a page of rows. The
// current entry is TopOffset + Row (Row 1-based inside the page). In centred mode the bar
// stays in the middle of the page while the list scrolls under it; in edge mode the list
// scrolls only when the bar reaches the first or last row.
#pragma once

#include "shared/allgtyps.h"

namespace lx {

// ScrollFlags.
inline constexpr Byte sf_Wrap = 0x01;        // wrap around at the ends
inline constexpr Byte sf_ReportWrap = 0x02;  // set Wrapped when a move wrapped
inline constexpr Byte sf_BeepAtEnd = 0x80;   // beep at the ends

struct TScroller {
  // Mode 0 centred (margins in the middle), 1 edge scrolling.
  explicit TScroller(const Word* count = nullptr, int pageSize = 1, Byte mode = 0);

  int Count() const { return CountRef ? *CountRef : 0; }
  int Current() const { return TopOffset + Row; }

  void GoHome();
  void GoEnd();
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  // Page steps towards i while more than two pages away, then line steps; i is brought
  // into 1 ... count.
  void GoTo(int i);
  void SetPageSize(int n);
  // Home, Up, PgUp, End, Down, PgDn move; false for every other key.
  bool MoveByKey(Word key);
  // Brings the position back inside the list after the count changed.
  void Clamp();
  // True when the last move changed the position.
  bool Moved() const { return Row != SavedRow || TopOffset != SavedTop; }

  int Row = 1;
  int TopOffset = 0;
  const Word* CountRef;
  int PageSize = 1;
  Byte Mode;
  int LowMargin = 1, HighMargin = 1;
  Byte ScrollFlags = 0;
  int SavedRow = 1, SavedTop = 0;
  // Set by a move that wrapped while sf_ReportWrap is set; the caller clears it.
  bool Wrapped = false;

 private:
  void Save();
  void AtEnd(bool bottom);
};

}  // namespace lx
