// Key-label bars: a row of labels such as "~F10~-Senden" or "~ESC~-Abbr.", each bound to
// a key (or a character) and a command, in a window's bottom frame line. The bar takes
// part in the pre-process phase, so it turns a label's key into the label's command
// before the focused visual sees the key; a mouse press shows a label pressed and the
// release over it posts its command.
//
// Construction nests: NewLabel(text, key, cmd, NewCancelLabel("-Abbr.")). A chain handed
// to a bar belongs to the bar.
#pragma once

#include <string_view>

#include "shared/allgtyps.h"
#include "shared/str.h"
#include "toolkit/visual.h"

namespace lx {

inline constexpr Byte lfCancel = 0x01;  // the cancel item (placed at the right end)
inline constexpr Byte lfChar = 0x04;    // LabelKey is a character, compared upper-cased

struct TLabelItem {
  Str40 LabelText;
  Byte VisibleLen = 0;
  Word LabelKey = 0;
  Word LabelCmd = 0;
  Word EventKind = evCommand;
  Byte LabelFlags = 0;
  TLabelItem* Next = nullptr;
};

// The suffix of the standard cancel label; "-Abort" in English.
extern Str20 CancelSuffix;

TLabelItem* NewLabel(std::string_view text, Word key, Word command, TLabelItem* next = nullptr);
TLabelItem* NewCharLabel(std::string_view text, char ch, Word command, TLabelItem* next = nullptr);
// "~ESC~" + suffix, key KESC, command 11, the cancel bit set.
TLabelItem* NewCancelLabel(std::string_view suffix, TLabelItem* next = nullptr);
TLabelItem* NewCancelLabel();
void DisposeLabels(TLabelItem* items);

class TLabelBar : public TVisual {
 public:
  // A bar of `width` cells at (x, y) of its owner.
  TLabelBar(int x, int y, int width);
  ~TLabelBar() override;

  void OnKey(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  void Paint() override;

  // Replaces the chain (the old one is freed).
  void SetLabels(TLabelItem* items);
  // Inserts at 0-based `position`; a position beyond the chain appends.
  void AddLabel(TLabelItem* item, int position);
  void RemoveLabel(int position);
  TLabelItem* Items() const { return items_; }
  int Count() const;
  // The label whose cells cover column x of the bar, nil when none.
  TLabelItem* LabelAt(int x) const;
  // The first column of `item` in the bar; -1 when it takes no room.
  int ColumnOf(const TLabelItem* item) const;
  // The visible length of all labels with their gaps.
  int NeededWidth() const;
  // The label a key stands for, nil when none.
  TLabelItem* LabelForKey(Word key) const;
  // Draws a pressed label as released again.
  void ReleasePress();

 private:
  TLabelItem* items_ = nullptr;
  TLabelItem* pressed_ = nullptr;
};

}  // namespace lx
