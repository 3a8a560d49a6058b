// Menu items (one line of a menu box, in a singly linked chain) and the menus they form.
// An item is built from a text that follows the item conventions:
//
//   "~S~endebuch\xFE"                the letter between '~' is the hotkey; a trailing
//                                    "\xFE" is removed and drawn at the right edge
//   "Manuell versenden>~^Enter~"     '>' splits the text into a left label and a key hint
//                                    that is right-aligned in the box
//   "Parameter>~Alt-P~" + cAltP      a trailing 0x03, scan code, character is the key
//                                    code that selects the item (the bytes are removed)
//
// Construction nests: NewMenuItem("~A~", 500, NewSeparator(NewMenuItem("~B~", 501))).
// A chain belongs to whoever it is handed to (a menu); DisposeMenuItems frees it.
#pragma once

#include <functional>
#include <string_view>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

struct TMenu;
struct TMenuItem;

void DisposeMenuItems(TMenuItem* items);

// ItemFlags.
inline constexpr Byte mo_Togle = 0x01;    // the item has an on/off mark
inline constexpr Byte mo_IDNr = 0x02;     // the menu returns ItemId instead of the position
inline constexpr Byte mo_Strich = 0x04;   // separator line, not selectable
inline constexpr Byte mo_Quadrat = 0x08;  // "\xFE" at the right edge
inline constexpr Byte mo_LBChar = 0x10;   // the caption holds a '>' split

// ItemCmd values with a meaning of their own.
inline constexpr Word kItemReportsPosition = 0;  // the position (or ItemId) is the result
inline constexpr Word kItemRunsAction = 256;     // the procedure runs or the submenu opens

inline constexpr size_t kMaxItemCaption = 80;
inline constexpr Byte kItemMark = 0xFB;       // a set mark of a mo_Togle item
inline constexpr Byte kItemEndMark = 0xFE;    // the mo_Quadrat mark
inline constexpr char kKeyCodeMark = '\x03';  // starts an embedded key code

struct TMenuItem {
  Str80 ItemCaption;
  Word ItemKey = 0;
  Word ItemCmd = 0;
  Word ItemId = 0;
  Byte ItemFlags = 0;
  Byte SplitPos = 0;  // 0-based byte position of the removed '>' in ItemCaption
  TMenuItem* NextItem = nullptr;
  std::function<void()> Procedure;  // ItemCmd 256
  TMenu* SubMenu = nullptr;         // ItemCmd 256; owned by the item

  bool IsSeparator() const { return (ItemFlags & mo_Strich) != 0; }
  bool HasFlag(Byte f) const { return (ItemFlags & f) != 0; }
};

// Applies the item conventions to `text`: the embedded key code, the end mark and the
// split. The caption is cut to 80 bytes; a split that falls beyond the cut is dropped.
void ParseItemText(std::string_view text, TMenuItem& item);

// The upper-cased character after the first '~', 0 when there is none.
Word HotkeyOf(std::string_view caption);

// True when the key selects the item: the key code equals ItemKey, or the key's
// character, upper-cased, equals the item's hotkey letter.
bool ItemAnswersKey(const TMenuItem& item, Word key);

TMenuItem* NewMenuItem(std::string_view text, Word command, TMenuItem* next = nullptr);
TMenuItem* NewProcItem(std::string_view text, std::function<void()> procedure,
                       TMenuItem* next = nullptr);
TMenuItem* NewSeparator(TMenuItem* next = nullptr);
// An item that opens `submenu` (taking it over).
TMenuItem* NewSubMenuItem(std::string_view text, TMenu* submenu, TMenuItem* next = nullptr);
// An item of a choice list: command 0, the given ItemId and flags (mo_IDNr, mo_Togle).
TMenuItem* NewChoiceItem(std::string_view text, Word id, Byte flags, TMenuItem* next = nullptr);

// A menu: the title and items of a menu box, which is built from it whenever it opens.
// Width 0 sizes the box by its widest item.
struct TMenu {
  TMenu() = default;
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;
  ~TMenu() { DisposeMenuItems(Items); }

  Str100 Title;
  TMenuItem* Items = nullptr;
  int Width = 0;
};

// A menu with a title (a help context code in it is kept for the box) and items.
TMenu* NewSubMenu(std::string_view title, TMenuItem* items, int width = 0);

int CountItems(const TMenuItem* items);
// The 0-based n-th item, nil beyond the chain.
TMenuItem* ItemAt(TMenuItem* items, int n);

// The visible columns an item needs: its caption, plus a free column for a split and two
// columns for a mark at the right edge.
int ItemNeededWidth(const TMenuItem& item);

// The text of an item's row inside a box whose items are `inner` columns wide, ready
// for WriteAttrMarked at column 1: " " + text + " ", inner + 2 columns. The key hint of a
// split is right-aligned; "\xFB" (a mo_Togle item whose mark is set) or "\xFE"
// (mo_Quadrat) is the last character of the text. A separator gives the line of
// tees for a box `inner` + 4 columns wide, to be written at column 0.
String ItemRowText(const TMenuItem& item, int inner, bool marked);

// Cuts a marked-up text to `columns` visible cells, closing a highlight left open.
String CutMarked(std::string_view s, size_t columns);

}  // namespace lx
