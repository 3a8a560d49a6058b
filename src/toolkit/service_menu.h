// The "SERVICE" pop-up menu of a window (command 102, F1 in windows with WinExtra bit 0).
// It lists the window's own items, when the window offers some, then the items its
// flags bind: "Parameter>~Alt-P~" (Alt-P, 107), "Suchen>~Alt-?~" (Alt-?, 105) and
// "Drucken>~Alt-D~" (Alt-D, 106). The chosen item's command is posted to the window.
#pragma once

#include "toolkit/menu_item.h"
#include "toolkit/window.h"

namespace lx {

// Implemented by windows whose SERVICE menu holds items of their own.
class TServiceItems {
 public:
  virtual ~TServiceItems() = default;
  // A fresh chain of items (the menu takes it over).
  virtual TMenuItem* ServiceItems() = 0;
};

// The SERVICE menu of `w`; nil when it would be empty.
TMenu* BuildServiceMenu(TWin& w);
// Opens the SERVICE menu of `w` at the cascade position and runs it.
void OpenServiceMenu(TWin& w);
// Makes command 102 of every window open its SERVICE menu.
void InstallServiceMenu();

}  // namespace lx
