/*
 * A form field that shows a choice as text and edits it through a popup menu. The caller's byte or
 * word is the only store: Value and SetValue go through variable_, and the shown text is derived
 * from it at each paint. In single mode it holds an item position, in multiple mode one bit per
 * item. Attaching to a form delivers cmAttachField, which settles whether positions count from 0
 * or 1, so this must precede use.
 */
#include "toolkit/choice.h"

#include <algorithm>
#include <cstring>

#include "shared/strings.h"
#include "toolkit/colours.h"
#include "toolkit/commands.h"

namespace lx {

namespace {

String WithoutTildes(std::string_view s) {
  String r;
  for (char c : s)
    if (c != '~') r.push_back(c);
  return r;
}

}  // namespace

TChoiceField::TChoiceField(ChoiceMode mode, Word format, std::string_view title, TMenuItem* items,
                           void* variable)
    : TVisual(TRect{0, 0, std::max(FormatWidth(format), 1), 1}),
      Mode(mode),
      Kind(FormatKind(format)),
      SubFormat(FormatSub(format)),
      menu_(NewSubMenu(title, items, std::max(FormatWidth(format), 1))),
      variable_(variable) {
  OptionBits |= voSelectable;
  // Items of a multiple choice become toggles; separators cannot be marked.
  if (Mode == ChoiceMode::Multiple)
    for (TMenuItem* i = menu_->Items; i; i = i->NextItem)
      if (!i->IsSeparator()) i->ItemFlags |= mo_Togle;
}

Word TChoiceField::Value() const {
  if (!variable_) return 0;
  if (Kind == TVarArt::vByte) return *static_cast<const Byte*>(variable_);
  if (Kind == TVarArt::vWord) {
    Word w;
    // Copied bytewise because the caller's word need not be aligned.
    std::memcpy(&w, variable_, sizeof w);
    return w;
  }
  return 0;
}

void TChoiceField::SetValue(Word v) {
  if (!variable_) return;
  if (Kind == TVarArt::vByte) {
    *static_cast<Byte*>(variable_) = static_cast<Byte>(v);
  } else if (Kind == TVarArt::vWord) {
    std::memcpy(variable_, &v, sizeof v);
  }
  MarkRepaint();
}

String TChoiceField::ShownText() {
  if (Mode == ChoiceMode::Multiple) {
    int n = std::min(SubFormat, 16);
    // With 3 items the mask is 7: value 7 shows "Alle", 0 "Keine" and 5 "Teil". Bits above the
    // mask are disregarded.
    Word mask = static_cast<Word>((1u << n) - 1);
    Word v = static_cast<Word>(Value() & mask);
    if (n > 0 && v == mask) return String("Alle");
    return String(v == 0 ? "Keine" : "Teil");
  }
  // Brings both countings to a position from 1. A zero-based 0 is the first item, while a
  // one-based 0 means no choice and shows an empty text.
  int position = Value() + ((ChoiceFlags & cf_ZeroBased) ? 1 : 0);
  const TMenuItem* item = position >= 1 ? ItemAt(menu_->Items, position - 1) : nullptr;
  return item && !item->IsSeparator() ? WithoutTildes(item->ItemCaption) : String();
}

void TChoiceField::Paint() {
  Byte attr = HasState(vsFocused) ? SelectAttr : NormalAttr;
  // When both colours are equal the focus would be invisible, so foreground and background bits
  // are inverted without intensity and blink: 0x07 becomes 0x70.
  if (attr == NormalAttr && HasState(vsFocused)) attr = static_cast<Byte>(~NormalAttr & 0x77);
  WriteText(0, 0, attr, Pad(ShownText(), static_cast<size_t>(Width)));
}

void TChoiceField::OpenList() {
  TPoint o = AbsoluteOrigin();
  Word result = 0;
  if (Mode == ChoiceMode::Multiple) {
    // The box works on a copy of the bits in marks. They are written back however the box was
    // closed, and result is not consulted in this mode.
    ByteSet marks;
    for (int j = 0; j < 16; ++j)
      if (Value() & (1u << j)) marks.set(static_cast<size_t>(j));
    {
      TMenuBox box(*menu_, &result, &marks, 1);
      box.Left = static_cast<int16_t>(o.x + 1);
      box.Top = static_cast<int16_t>(o.y);
      box.RunModal();
    }
    Word v = 0;
    for (int j = 0; j < 16; ++j)
      if (marks.test(static_cast<size_t>(j))) v = static_cast<Word>(v | (1u << j));
    SetValue(v);
    return;
  }
  int start = Value() + ((ChoiceFlags & cf_ZeroBased) ? 1 : 0);
  {
    // The box needs a start position of at least 1, so an unset value opens on the first item.
    TMenuBox box(*menu_, &result, nullptr, std::max(start, 1));
    box.Left = static_cast<int16_t>(o.x + 1);
    box.Top = static_cast<int16_t>(o.y);
    box.RunModal();
  }
  // Result 0 means nothing was picked and leaves the variable alone. Otherwise it counts from 1:
  // picking the third item stores 2 in a zero-based field and 3 in the other.
  if (result != 0) SetValue(static_cast<Word>(result - ((ChoiceFlags & cf_ZeroBased) ? 1 : 0)));
}

void TChoiceField::OnKey(EventRec& ev) {
  Word key = ev.key();
  if (key == KRet) {
    MarkHandled(ev);
    OpenList();
  } else if ((key == KDel || key == BckSp) && (ChoiceFlags & cf_DelClears)) {
    MarkHandled(ev);
    SetValue(0);
  }
}

void TChoiceField::OnMouse(EventRec& ev) {
  if (ev.kind() != evMouseDown) return;
  MarkHandled(ev);
  OpenList();
}

void TChoiceField::OnCommand(EventRec& ev) {
  if (ev.command() == cmAttachField) {
    if (auto* rec = static_cast<TFieldRec*>(ev.infoPtr())) {
      rec->RecFlags |= rf_ChoiceMark;
      // The record's format decides the counting, so the flag is only known from here on.
      if (rec->Format & 0x0100) ChoiceFlags |= cf_ZeroBased;
    }
    MarkHandled(ev);
    return;
  }
  TVisual::OnCommand(ev);
}

TFieldRec* NewChoiceFieldAt(ChoiceMode mode, void* v, int size, Word format, std::string_view title,
                            TMenuItem* items) {
  TFormWin* form = CurrentForm();
  TVarArt kind = FormatKind(format);
  // The variable's size must match its kind, or SetValue could write past it.
  bool fits = (kind == TVarArt::vByte && size == 1) || (kind == TVarArt::vWord && size == 2);
  if (!form || !fits) {
    // The item list belongs to this function from the call on, so it is freed on failure too and
    // the caller must not use it again.
    DisposeMenuItems(items);
    return nullptr;
  }
  auto* widget = new TChoiceField(mode, format, title, items, v);
  return form->Attach(widget, format, v, size);
}

}  // namespace lx
