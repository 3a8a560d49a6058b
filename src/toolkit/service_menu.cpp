/*
 * Builds a window's pop-up menu from two chains, the window's own items and those its flags
 * enable, and runs it. BuildServiceMenu joins the chains and OpenServiceMenu owns the result;
 * InstallServiceMenu must run once to connect it to the hook.
 */
#include "toolkit/service_menu.h"

#include <memory>
#include <string>

#include "toolkit/commands.h"
#include "toolkit/menu_box.h"

namespace lx {

namespace {

std::string withKey(std::string_view text, std::string_view key) {
  return std::string(text) + std::string(key);
}

// The items that the window's flags bind, in their fixed order.
TMenuItem* flagItems(const TWin& w) {
  // The chain grows from its tail: each new item takes the earlier ones as its successors, so the
  // last test supplies the first entry.
  TMenuItem* items = nullptr;
  if (w.WinFlags & wfBindAltD)
    items = NewMenuItem(withKey("Drucken>~Alt-D~", cAltD), cmPrint, items);
  if (w.WinExtra & weBindAltQM)
    items = NewMenuItem(withKey("Suchen>~Alt-?~", cAltQM), cmSearch, items);
  if (w.WinExtra & weBindAltP)
    items = NewMenuItem(withKey("Parameter>~Alt-P~", cAltP), cmParameters, items);
  return items;
}

}  // namespace

TMenu* BuildServiceMenu(TWin& w) {
  TMenuItem* own = nullptr;
  // Windows without the TServiceItems interface fail the cast and contribute no items of their
  // own.
  if (auto* source = dynamic_cast<TServiceItems*>(&w)) own = source->ServiceItems();
  TMenuItem* items = flagItems(w);
  if (own) {
    TMenuItem* last = own;
    while (last->NextItem) last = last->NextItem;
    // The separator is added only when flag items follow, so the menu never ends in one.
    last->NextItem = items ? NewSeparator(items) : nullptr;
    items = own;
  }
  return items ? NewSubMenu("SERVICE", items) : nullptr;
}

void OpenServiceMenu(TWin& w) {
  // Declared before the box, so the menu is destroyed after the box that refers to it.
  std::unique_ptr<TMenu> menu(BuildServiceMenu(w));
  if (!menu) return;
  TMenuBox box(*menu);
  box.OptionBits |= voCascade;
  box.RunModal();
}

void InstallServiceMenu() {
  ServiceMenuHook = OpenServiceMenu;
}

}  // namespace lx
