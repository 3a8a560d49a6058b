// Menu boxes: a window showing the items of a TMenu one per row under its title, with
// the current item under the selection bar. A box is built from its menu whenever it
// opens and serves as a command menu, a pop-up, a single-choice list and (with a mark
// set) a multiple-choice list.
//
// Layout: the items are `Width - 4` columns wide (the widest item, 12 ... 70, unless the
// menu fixes the box width), each row " " + text + " " from column 1; row 0 is the title
// line, the items start at row 2, and the bottom frame line holds the key-label bar.
// Separators span the whole width with tees on the frame. At most 21 items are shown at
// once; longer menus scroll.
//
// Keys: Up, Down, Home, End move over the items (skipping separators, wrapping at the
// ends); Enter chooses; Space toggles the mark of a mo_Togle item (Ctrl+Space clears
// all marks, Alt+Space sets all); any other key chooses the first item it answers; Esc
// ends with 11. The mouse: a press on an item makes it current, the release over it
// chooses it.
//
// Choosing: a mo_Togle item toggles its mark first; then command 0 ends the box with
// 10, command 256 runs the item's procedure or opens its submenu (the box stays open),
// any other command is posted as the next event and the box ends with 10.
#pragma once

#include "toolkit/menu_item.h"
#include "toolkit/scroller.h"
#include "toolkit/window.h"

namespace lx {

inline constexpr int kMinItemWidth = 12;
inline constexpr int kMaxItemWidth = 70;
inline constexpr int kMaxMenuRows = 21;
inline constexpr int kFirstItemRow = 2;
inline constexpr Byte kEdgeScrolling = 1;  // the scroller's mode

// What Left and Right do in a box.
enum class SideKeys : uint8_t {
  None,     // nothing (a box of its own)
  Back,     // Left closes the box (a submenu opened from another box)
  MenuBar,  // Left and Right end the box and are kept in ExitKey (a menu bar's box)
};

// The box size for a menu: width and height including the frame.
int MenuBoxWidth(const TMenu& menu);
int MenuBoxHeight(const TMenu& menu);

class TMenuBox : public TWin {
 public:
  // A box for `menu` (which stays the caller's). After the box ends `result`, when
  // given, receives 0 after 11, otherwise the ItemId (mo_IDNr) or 1-based position of
  // the current item; `marks` (bit i - 1 for item i) are shown and, unless the box was
  // cancelled, stored back; a box with marks offers "~F10~-Ok" (F10, command 101).
  // The current item starts at `start` (1-based) or the first selectable item.
  explicit TMenuBox(TMenu& menu, Word* result = nullptr, ByteSet* marks = nullptr, int start = 1);

  Word RunModal() override;
  void OnKey(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  void PaintContents() override;
  void ItemText(int index, String& s) override;
  int ItemTotal() override;

  // 0-based index of the current item, -1 when no item can be chosen.
  int CurrentIndex() const;
  TMenuItem* CurrentItem() const;
  // What the result variable receives when the box ends with `command`.
  Word ResultFor(Word command) const;
  bool Marked(int index) const { return index >= 0 && index < 256 && marks_.test(index); }
  int TopIndex() const { return scroller_.TopOffset; }
  // The item (0-based) drawn on the box's row `row`, -1 when none.
  int IndexAtRow(int row) const;

  SideKeys Sides = SideKeys::None;
  // The Left or Right key that ended a box of a menu bar, 0 otherwise.
  Word ExitKey = 0;

 protected:
  // Chooses the current item.
  virtual void Choose();
  // Opens the submenu of an item next to its row.
  void OpenSubMenu(TMenu& submenu);
  void MoveTo(int index);
  void DrawItems();

 private:
  int Inner() const { return Width - 4; }
  int PageRows() const;
  // Up, Down, Home or End through the scroller, then past separators the same way.
  void Move(Word key);
  bool OnSeparator() const;
  void ToggleMark(int index);
  void SetAllMarks(bool on);
  bool HandleSpace();
  int FirstSelectable(int from, int direction) const;

  TMenu& menu_;
  Word* result_;
  ByteSet* callerMarks_;
  ByteSet marks_;
  Word count_;
  TScroller scroller_;
  bool selectable_ = false;  // some item is not a separator
  bool pressed_ = false;
};

// Runs a box for `menu` and returns what its result variable receives (0 when it was
// cancelled).
Word RunMenu(TMenu& menu, ByteSet* marks = nullptr, int start = 1);

}  // namespace lx
