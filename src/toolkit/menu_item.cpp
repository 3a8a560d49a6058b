#include "toolkit/menu_item.h"

#include <algorithm>
#include <utility>

#include "shared/format.h"
#include "shared/strings.h"

namespace lx {

namespace {

constexpr int kMarkColumns = 2;

TMenuItem* makeItem(std::string_view text, Word command, TMenuItem* next) {
  auto* item = new TMenuItem;
  ParseItemText(text, *item);
  item->ItemCmd = command;
  item->NextItem = next;
  return item;
}

int visible(std::string_view s) {
  return static_cast<int>(VisibleLength(s));
}

// The text with `mark` as its last visible cell, `columns` cells in all.
String withLastCell(std::string_view s, int columns, char mark) {
  String r =
      PadVisible(CutMarked(s, static_cast<size_t>(columns - 1)), static_cast<size_t>(columns - 1));
  r.push_back(mark);
  return r;
}

String separatorText(int inner) {
  String fmt("\xC3%!");
  fmt.push_back(static_cast<char>(std::clamp(inner + 2, 0, 255)));
  fmt.append("\xC4\xB4");
  return Format(fmt);
}

}  // namespace

void ParseItemText(std::string_view text, TMenuItem& item) {
  std::string_view t = text;
  bool keyGiven = false;
  if (t.size() >= 3 && t[t.size() - 3] == kKeyCodeMark) {
    item.ItemKey = static_cast<Word>(static_cast<Byte>(t[t.size() - 2]) << 8 |
                                     static_cast<Byte>(t[t.size() - 1]));
    t.remove_suffix(3);
    keyGiven = true;
  }
  if (!t.empty() && static_cast<Byte>(t.back()) == kItemEndMark) {
    item.ItemFlags |= mo_Quadrat;
    t.remove_suffix(1);
  }
  size_t split = t.find('>');
  String caption(t.substr(0, split));
  if (split != std::string_view::npos) caption.append(t.substr(split + 1));
  item.ItemCaption = caption;
  if (split != std::string_view::npos && split <= item.ItemCaption.size()) {
    item.ItemFlags |= mo_LBChar;
    item.SplitPos = static_cast<Byte>(split);
  }
  if (!keyGiven) item.ItemKey = HotkeyOf(item.ItemCaption);
}

Word HotkeyOf(std::string_view caption) {
  size_t tilde = caption.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= caption.size()) return 0;
  return static_cast<Byte>(UpperASM(caption[tilde + 1]));
}

bool ItemAnswersKey(const TMenuItem& item, Word key) {
  if (item.IsSeparator()) return false;
  if (item.ItemKey != 0 && item.ItemKey == key) return true;
  Word hotkey = HotkeyOf(item.ItemCaption);
  Byte ch = charOf(key);
  return hotkey != 0 && ch != 0 && static_cast<Byte>(UpperASM(static_cast<char>(ch))) == hotkey;
}

TMenuItem* NewMenuItem(std::string_view text, Word command, TMenuItem* next) {
  return makeItem(text, command, next);
}

TMenuItem* NewProcItem(std::string_view text, std::function<void()> procedure, TMenuItem* next) {
  TMenuItem* item = makeItem(text, kItemRunsAction, next);
  item->Procedure = std::move(procedure);
  return item;
}

TMenuItem* NewSeparator(TMenuItem* next) {
  auto* item = new TMenuItem;
  item->ItemFlags = mo_Strich;
  item->NextItem = next;
  return item;
}

TMenuItem* NewSubMenuItem(std::string_view text, TMenu* submenu, TMenuItem* next) {
  TMenuItem* item = makeItem(text, kItemRunsAction, next);
  item->SubMenu = submenu;
  return item;
}

TMenuItem* NewChoiceItem(std::string_view text, Word id, Byte flags, TMenuItem* next) {
  TMenuItem* item = makeItem(text, kItemReportsPosition, next);
  item->ItemId = id;
  item->ItemFlags |= static_cast<Byte>(flags & (mo_IDNr | mo_Togle));
  return item;
}

void DisposeMenuItems(TMenuItem* items) {
  while (items) {
    TMenuItem* next = items->NextItem;
    delete items->SubMenu;
    delete items;
    items = next;
  }
}

TMenu* NewSubMenu(std::string_view title, TMenuItem* items, int width) {
  auto* menu = new TMenu;
  menu->Title = title;
  menu->Items = items;
  menu->Width = width;
  return menu;
}

int CountItems(const TMenuItem* items) {
  int n = 0;
  for (; items; items = items->NextItem) ++n;
  return n;
}

TMenuItem* ItemAt(TMenuItem* items, int n) {
  if (n < 0) return nullptr;
  for (; items && n > 0; --n) items = items->NextItem;
  return items;
}

int ItemNeededWidth(const TMenuItem& item) {
  if (item.IsSeparator()) return 0;
  int n = visible(item.ItemCaption);
  if (item.HasFlag(mo_LBChar)) ++n;
  if (item.HasFlag(mo_Togle) || item.HasFlag(mo_Quadrat)) n += kMarkColumns;
  return n;
}

String ItemRowText(const TMenuItem& item, int inner, bool marked) {
  inner = std::max(inner, 1);
  if (item.IsSeparator()) return separatorText(inner);
  std::string_view caption = item.ItemCaption;
  String body;
  if (item.HasFlag(mo_LBChar)) {
    std::string_view left = caption.substr(0, item.SplitPos);
    std::string_view hint = caption.substr(item.SplitPos);
    int target = inner - (item.HasFlag(mo_Togle) ? kMarkColumns : 0);
    body = left;
    body.append(Spaces(static_cast<size_t>(std::max(target - visible(left) - visible(hint), 1))));
    body.append(hint);
  } else {
    body = caption;
  }
  body = PadVisible(CutMarked(body, static_cast<size_t>(inner)), static_cast<size_t>(inner));
  if (item.HasFlag(mo_Togle) && marked)
    body = withLastCell(body, inner, static_cast<char>(kItemMark));
  else if (item.HasFlag(mo_Quadrat))
    body = withLastCell(body, inner, static_cast<char>(kItemEndMark));
  String row(" ");
  row.append(body);
  row.push_back(' ');
  return row;
}

String CutMarked(std::string_view s, size_t columns) {
  String r;
  size_t shown = 0;
  bool bright = false, inRun = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '~') {
      bright = !bright;
      r.push_back(c);
    } else if (c == '\0') {
      r.push_back(c);
      if (!inRun && i + 1 < s.size()) r.push_back(s[++i]);
      inRun = !inRun;
    } else {
      if (shown == columns) break;
      ++shown;
      r.push_back(c);
      if (c == '\x01' && i + 1 < s.size()) r.push_back(s[++i]);
    }
  }
  if (bright) r.push_back('~');
  if (inRun) r.push_back('\0');
  return r;
}

}  // namespace lx
