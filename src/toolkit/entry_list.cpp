/*
 * Keys, clicks and commands either move the position held in Scroll or call one of the virtual
 * slots; then Moved or Refresh marks the rows and the bottom line for repainting. The count is a
 * copy of EntryCount, so Refresh has to follow a change of the entries. Reading it waits for
 * Prepare, which the entry points call first, because a derived class's slots cannot be reached
 * from the base constructor. The typed search text is shared state: it decides where the cursor
 * shows, and a move drops it unless told to keep it.
 */
#include "toolkit/entry_list.h"

#include <algorithm>
#include <new>

#include "platform/pc/machine.h"
#include "shared/cp437.h"
#include "shared/numtext.h"
#include "shared/strings.h"
#include "toolkit/colours.h"
#include "toolkit/commands.h"
#include "toolkit/screen.h"
#include "toolkit/sound.h"

namespace lx {

using namespace lx::literals;

namespace {

constexpr int kMinListWidth = 8;
constexpr int kMinListHeight = 3;  // frame and one row
constexpr std::string_view kNoEntries = "Keine Einträge\xFCvorhanden"_cp;
constexpr std::string_view kOneEntry = "Eintrag"_cp;
constexpr std::string_view kEntries = "Einträge"_cp;
constexpr std::string_view kNewLabel = "~F10~-Neu"_cp;
constexpr std::string_view kDeleteLabel = "~^F10~-Löschen"_cp;

// The BIOS shift flags (first byte) as they are now.
Byte ShiftFlags() {
  pc::Regs r;
  r.ax = 0x0200;
  pc::machine().interrupt(0x16, r);
  return r.al();
}

// A key that types a character into the search: a character code of 20h or above, not
// the Ctrl+Backspace code and not the marker bytes of enhanced-keyboard combinations.
bool IsTypedChar(Word key) {
  Byte c = charOf(key);
  if (c < 0x20 || c == 0x7F) return false;
  // With scan code 0 the same two codes are ordinary characters, as entered with Alt and the
  // number pad, and they pass.
  if ((c == 0xE0 || c == 0xF0) && scanOf(key) != 0) return false;
  return true;
}

}  // namespace

// The rows of the page.

TEntryRows::TEntryRows(TEntryList& list, int width, int rows)
    : TVisual(TRect{1, 1, 1 + width, 1 + rows}), list_(list) {
  OptionBits |= voSelectable | voFirstClick;
}

void TEntryRows::Paint() {
  list_.DrawRows();
}

void TEntryRows::OnMouse(EventRec& ev) {
  if (ev.kind() != evMouseDown) return;
  // Turns the screen row into a page row counted from 1, the numbering ClickRow and DrawRows use.
  int row = ev.posY() - AbsoluteOrigin().y + 1;
  MarkHandled(ev);
  list_.ClickRow(row, ev.doubleClick() != 0);
}

// The bottom frame line.

TListFootBar::TListFootBar(TEntryList& list, int x, int y, int width)
    : TLabelBar(x, y, width), list_(list) {}

void TListFootBar::Paint() {
  // The labels have to be drawn first, since the count line goes over them.
  TLabelBar::Paint();
  list_.DrawFoot();
}

// The list.

TEntryList::TEntryList(int width, int height, Word flags, int* resultVar)
    : TWin(std::clamp(width + ((flags & lf_Wider) ? 2 : 0), kMinListWidth, kScreenColumns),
           std::clamp(height, kMinListHeight, kScreenRows)),
      Scroll(&count_, std::clamp(height, kMinListHeight, kScreenRows) - 2, 0),
      ListFlags(flags),
      ResultVar(resultVar) {
  OptionBits |= voCenterX | voCenterY;
  if (ListFlags & lf_Marks) Indent = 1;
  // The window's bar is replaced by one that lets the list draw its bottom line.
  RemoveChild(LabelBar);
  // Deleted only after its removal, so the window's child list does not keep a pointer to freed
  // memory.
  delete LabelBar;
  LabelBar = new TListFootBar(*this, 1, Height - 1, Width - 2);
  // The chain is built from its end: each new label is given the chain so far, which puts the
  // cancel label last.
  TLabelItem* labels = NewCancelLabel();
  if (ListFlags & lf_Delete) labels = NewLabel(kDeleteLabel, CtrlF10, cmDeleteEntry, labels);
  if (ListFlags & lf_New) labels = NewLabel(kNewLabel, KF10, cmNewEntry, labels);
  LabelBar->SetLabels(labels);
  AppendChild(LabelBar);
  if (ListFlags & lf_New) BindKey(KIns, cmNewEntry);
  if (ListFlags & lf_Delete) BindKey(KDel, cmDeleteEntry);
  rows_ = new TEntryRows(*this, Width - 2, Scroll.PageSize);
  AppendChild(rows_);
  AddVScroll(1, Scroll.PageSize);
  FocusChild(rows_);
}

TEntryList::~TEntryList() = default;

int TEntryList::EntryCount() {
  return 0;
}
void TEntryList::EntryText(int, String& s) {
  s.clear();
}

void TEntryList::ItemText(int index, String& s) {
  EntryText(index, s);
}
int TEntryList::ItemTotal() {
  return EntryCount();
}

bool TEntryList::IsMarked(int i) {
  return MarkSet && MarkSet->Test(i);
}

// Does nothing without lf_Marks or when no set could be allocated, since MarkSet is then null.
void TEntryList::SetMark(int i, SetMarkeType how) {
  EnsureMarkCapacity();
  if (MarkSet) MarkSet->Apply(i, how);
}

void TEntryList::SetAllMarks(bool on) {
  EnsureMarkCapacity();
  if (!MarkSet) return;
  if (on)
    MarkSet->SetAll();
  else
    MarkSet->ClearAll();
}

int TEntryList::MarkedCount() {
  // The set does not shrink with the list, so the number is capped: five set marks in a list of
  // three entries count as 3.
  return MarkSet ? std::min(MarkSet->Count(), Count()) : 0;
}

Word TEntryList::CheckEntry(int i) {
  return i >= 1 && i <= Count() ? 0 : cmNewEntry;
}

void TEntryList::ChooseEntry() {
  Finish(cmOk);
}
void TEntryList::NewEntry() {}
void TEntryList::DeleteEntry() {}

void TEntryList::SyncCount() {
  // Clamped before the cast, because a Word would wrap: 70000 entries would turn into 4464.
  count_ = static_cast<Word>(std::clamp(EntryCount(), 0, kMaxEntries));
}

// Grows the set but never shrinks it. Going from 10 to 12 entries builds a set of 12 and copies
// the old marks by index. MarkSet is replaced only once the new set is complete, so a failed
// allocation leaves the old marks in place.
void TEntryList::EnsureMarkCapacity() {
  if (!(ListFlags & lf_Marks)) return;
  if (MarkSet && MarkSet->Size() >= Count()) return;
  try {
    auto grown = std::make_unique<TMarkSet>(Count());
    if (MarkSet) grown->CopyFrom(*MarkSet);
    MarkSet = std::move(grown);
  } catch (const std::bad_alloc&) {
    // Without the memory the list goes on without (new) marks.
  }
}

void TEntryList::Prepare() {
  if (prepared_) return;
  // Set before the slots are called, so an EntryCount that itself uses a method calling Prepare
  // does not recurse. The count comes before the marks because their capacity depends on it.
  prepared_ = true;
  SyncCount();
  EnsureMarkCapacity();
  Scroll.Clamp();
  if (VScroll) VScroll->SetPosition(Count(), Scroll.PageSize, CurrentEntry());
}

void TEntryList::Refresh() {
  SyncCount();
  EnsureMarkCapacity();
  Scroll.Clamp();
  // The search text survives a refresh, unlike an ordinary move.
  Moved(true);
}

void TEntryList::GoTo(int i) {
  Prepare();
  Scroll.GoTo(i);
  Moved();
}

// Callers set the new position in Scroll first; the scroll mark and the cursor are derived from it
// here.
void TEntryList::Moved(bool keepSearch) {
  if (!keepSearch) SearchText.clear();
  if (rows_) rows_->MarkRepaint();
  if (LabelBar) LabelBar->MarkRepaint();
  if (VScroll) VScroll->SetPosition(Count(), Scroll.PageSize, CurrentEntry());
  UpdateCursor();
}

void TEntryList::UpdateCursor() {
  if (!rows_) return;
  if (SearchText.empty()) {
    rows_->StateBits &= static_cast<Word>(~vsCursorOn);
    return;
  }
  rows_->StateBits |= vsCursorOn | vsInsertCursor;
  // The cursor stands right behind the matched letters: with a mark column and "AB" typed it is in
  // column 1 + 2 = 3. Columns and rows of the visual count from 0, hence the row minus 1 below.
  rows_->CurX = static_cast<int16_t>(Indent + static_cast<int>(SearchText.size()));
  rows_->CurY = static_cast<int16_t>(Scroll.Row - 1);
}

void TEntryList::DrawRows() {
  if (!rows_) return;
  Prepare();
  int width = rows_->Width;
  TPoint o = rows_->AbsoluteOrigin();
  if (Count() == 0) {
    for (int row = 1; row <= Scroll.PageSize; ++row) {
      // The two parts of the message go to rows 1 and 2; the other rows are written as blanks to
      // wipe what stood there.
      String line = row <= 2 ? LineOf(kNoEntries, static_cast<size_t>(row)) : String();
      rows_->WriteText(0, row - 1, NormalAttr, CenterStr(line, static_cast<size_t>(width)));
    }
    return;
  }
  String text;
  for (int row = 1; row <= Scroll.PageSize; ++row) {
    // TopOffset is the number of entries above the page: with 10 of them, row 3 shows entry 13.
    int index = Scroll.TopOffset + row;
    if (index > Count()) {
      rows_->WriteText(0, row - 1, NormalAttr, Spaces(static_cast<size_t>(width)));
      continue;
    }
    String line;
    if (ListFlags & lf_Marks) line.push_back(IsMarked(index) ? kMarkChar : ' ');
    EntryText(index, text);
    line.append(text);
    rows_->WriteMarkedText(0, row - 1, NormalAttr, PadVisible(line, static_cast<size_t>(width)));
    // The bar is laid on after the text, which was just written in NormalAttr. It takes screen
    // coordinates, hence the origin.
    if (row == Scroll.Row) FillAttrKeep(o.x, o.y + row - 1, SelectAttr, width);
  }
}

String TEntryList::CountLineText() {
  Prepare();
  String s = IntToStr(Count());
  s.push_back(' ');
  s.append(Count() == 1 ? kOneEntry : kEntries);
  int marked = MarkedCount();
  if (marked > 0) {
    s.append(" (");
    s.push_back(kMarkChar);
    s.push_back(' ');
    s.append(IntToStr(marked));
    s.push_back(')');
  }
  return s;
}

void TEntryList::DrawFoot() {
  if (!(ListFlags & lf_CountLine) || !IsOpen()) return;
  Prepare();
  String s = CountLineText();
  int inner = Width - 2;
  int len = std::min(static_cast<int>(s.size()), inner);
  // Centred between the labels when it fits there with a free column each side,
  // otherwise centred in the whole line.
  int lo = 1, hi = Width - 1;
  // Narrows the free stretch: the cancel label limits it on the right, the other labels on the
  // left. hi is the first column no longer free.
  for (TLabelItem* i = LabelBar ? LabelBar->Items() : nullptr; i; i = i->Next) {
    int col = LabelBar->ColumnOf(i);
    if (col < 0) continue;
    int x = LabelBar->Left + col;
    if (i->LabelFlags & lfCancel)
      hi = std::min(hi, x);
    else
      lo = std::max(lo, x + i->VisibleLen);
  }
  // With lo 20, hi 40 and 10 characters the text starts at 25. If only 11 columns were free, it
  // would be centred over the whole inner width, across the labels.
  int x = hi - lo >= len + 2 ? lo + (hi - lo - len) / 2 : 1 + (inner - len) / 2;
  WriteText(x, Height - 1, Colors.WinHead, s.str().substr(0, static_cast<size_t>(len)));
}

// Asks EntryText for entry after entry until one fits, so a search without a match reads the whole
// list. An empty prefix fits the first entry.
int TEntryList::FindPrefix(std::string_view prefix) {
  Prepare();
  String upper = UpperString(prefix);
  String text;
  for (int i = 1; i <= Count(); ++i) {
    EntryText(i, text);
    if (std::string_view(UpperString(text)).starts_with(upper)) return i;
  }
  return 0;
}

// A character is kept only if some entry still fits: after "BE", an "X" that leads nowhere leaves
// "BE" and the position unchanged, and the caller decides what the key means instead.
bool TEntryList::TypeSearchChar(char c) {
  if (SearchText.size() >= SearchText.capacity()) return false;
  Str80 before = SearchText;
  SearchText.push_back(UpperASM(c));
  if (int found = FindPrefix(SearchText)) {
    Scroll.GoTo(found);
    Moved(true);
    return true;
  }
  SearchText = before;
  return false;
}

// Searches again from the first entry, so the bar can move up: with "Ab" and "Ac", going back from
// "AC" to "A" returns to entry 1. Once the text is empty the position stays.
void TEntryList::SearchBack() {
  if (SearchText.empty()) return;
  SearchText.setLength(SearchText.size() - 1);
  if (!SearchText.empty())
    if (int found = FindPrefix(SearchText)) Scroll.GoTo(found);
  Moved(true);
}

void TEntryList::ChooseCurrent() {
  Prepare();
  Word check = CheckEntry(CurrentEntry());
  if (check == 0)
    ChooseEntry();
  else if (check != cmCancel && (ListFlags & lf_New))
    NewEntry();
  else
    Beep();
  Refresh();
}

void TEntryList::ClickRow(int row, bool doubleClick) {
  Prepare();
  int index = Scroll.TopOffset + row;
  // Clicks on the blank rows below the last entry are ignored.
  if (row < 1 || row > Scroll.PageSize || index > Count()) return;
  Scroll.GoTo(index);
  Moved();
  if (doubleClick) ChooseCurrent();
}

void TEntryList::OnKey(EventRec& ev) {
  Prepare();
  Word key = ev.key();
  LastKey = key;
  if (Scroll.MoveByKey(key)) {
    MarkHandled(ev);
    Moved();
    return;
  }
  if (key == KRet) {
    MarkHandled(ev);
    ChooseCurrent();
    return;
  }
  if (key == BckSp) {
    MarkHandled(ev);
    SearchBack();
    return;
  }
  if (!IsTypedChar(key)) return;
  MarkHandled(ev);
  bool marks = (ListFlags & lf_Marks) != 0;
  if (marks && charOf(key) == ' ') {
    Byte shift = ShiftFlags();
    if (shift & (sb1_CtrlTaste | sb1_AltTaste)) {
      // Alt+Space marks all entries and Ctrl+Space unmarks them; with both held, Ctrl wins.
      SetAllMarks((shift & sb1_CtrlTaste) == 0);
      Moved(true);
      return;
    }
  }
  // The search gets a space before the marks do, so "NEW" can go on to "NEW YORK". Only a space
  // that fits no entry toggles the mark.
  if (TypeSearchChar(static_cast<char>(charOf(key)))) return;
  if (marks && charOf(key) == ' ' && Count() > 0) {
    SetMark(CurrentEntry(), SetMarkeType::MSwap);
    Moved(true);
  } else {
    Beep();
  }
}

void TEntryList::OnCommand(EventRec& ev) {
  Prepare();
  switch (ev.command()) {
    case cmOk:
      MarkHandled(ev);
      ChooseCurrent();
      return;
    case cmNewEntry:
      // Without the flag the command is not handled here and goes on to TWin.
      if (!(ListFlags & lf_New)) break;
      MarkHandled(ev);
      NewEntry();
      Refresh();
      return;
    case cmDeleteEntry:
      if (!(ListFlags & lf_Delete)) break;
      MarkHandled(ev);
      // CanClose is asked last, only for an existing entry that the check lets through.
      if (Count() > 0 && CheckEntry(CurrentEntry()) == 0 && CanClose(cmDeleteEntry))
        DeleteEntry();
      else
        Beep();
      Refresh();
      return;
    default:
      break;
  }
  TWin::OnCommand(ev);
}

Word TEntryList::RunModal() {
  Prepare();
  int start = ResultVar ? *ResultVar : 1;
  Scroll.GoTo(start);
  Moved();
  Word result = TWin::RunModal();
  // A cancel writes back the value read at the start, not the current position: opened at 5 and
  // moved to 9, it gives 5 again.
  if (ResultVar) *ResultVar = result == cmCancel ? start : CurrentEntry();
  return result;
}

}  // namespace lx
