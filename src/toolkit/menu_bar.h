// The menu bar: a row of items (normally the top row of the screen), each opening a menu
// box below itself. Items stand from column 1 one after the other, each `width` columns
// wide (0: its text and a column either side), drawn " " + text with the hotkey
// highlighted, the current item in the selection attribute.
//
// Keys while the bar is focused: Left and Right move the current item (wrapping), Enter
// and Down open its menu, a hotkey letter opens that item's menu. Inside an opened menu
// Left and Right close it and open the neighbour's. A mouse press on an item opens it.
// The command of a chosen menu item is posted as usual and reaches the bar's owner.
#pragma once

#include <string_view>

#include "shared/str.h"
#include "toolkit/menu_item.h"
#include "toolkit/visual.h"

namespace lx {

struct TBarItem {
  TBarItem() = default;
  TBarItem(const TBarItem&) = delete;
  TBarItem& operator=(const TBarItem&) = delete;
  ~TBarItem() { delete SubMenu; }

  Str80 Text;
  int Width = 0;
  TMenu* SubMenu = nullptr;  // owned
  Word Hotkey = 0;           // upper-cased letter after the first '~'
  TBarItem* Next = nullptr;
};

// An item showing `text` that opens `submenu` (taken over) under the title `title`
// (the submenu's own title when empty).
TBarItem* NewBarItem(int width, std::string_view text, std::string_view title, TMenu* submenu,
                     TBarItem* next = nullptr);
void DisposeBarItems(TBarItem* items);

class TMenuBar : public TVisual {
 public:
  // A bar over the whole width of its owner's top row, taking over `items`.
  explicit TMenuBar(TBarItem* items);
  ~TMenuBar() override;

  void OnKey(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  void Paint() override;

  int Count() const;
  // 0-based index of the current item.
  int Current() const { return current_; }
  // The first column of item `index` inside the bar, and its width.
  int ColumnOf(int index) const;
  int WidthOf(int index) const;
  // The item covering column x, -1 when none.
  int IndexAt(int x) const;
  // Opens the menu of item `index`, following Left and Right into the neighbours'.
  // Returns what the last menu box ended with.
  Word Open(int index);
  // The result of the last menu box (0 after cancel, else the chosen position or id).
  Word LastResult() const { return lastResult_; }

 private:
  TBarItem* ItemAtIndex(int index) const;
  int Wrap(int index) const;

  TBarItem* items_;
  int current_ = 0;
  bool opened_ = false;  // a menu of the bar is open
  Word lastResult_ = 0;
};

TMenuBar* NewMenuBar(TBarItem* items);

}  // namespace lx
