// TEntryList: a window showing one entry per row under a selection bar. The entries
// belong to the application, which tells their number and texts through the slots
// EntryCount and EntryText. The list scrolls through any number of entries (up to 65535),
// finds an entry by its first letters as they are typed, optionally lets the user mark
// entries, shows their count in the bottom frame line and offers "new" (F10, Ins,
// command 103) and "delete" (Ctrl+F10, Del, command 104).
//
// Layout: row 0 the title, rows 1 ... height - 2 the page of entries (each written with
// markup from column 1, after a mark column "\xAF" with lf_Marks), the vertical scroll
// mark in the right frame column, the key-label bar (and the count line) in the bottom
// frame line.
#pragma once

#include <memory>

#include "shared/str.h"
#include "toolkit/entry_list_marks.h"
#include "toolkit/scroller.h"
#include "toolkit/window.h"

namespace lx {

// ListFlags.
inline constexpr Word lf_Wider = 0x0100;      // two more columns of width
inline constexpr Word lf_Delete = 0x0200;     // entries may be deleted
inline constexpr Word lf_CountLine = 0x0800;  // the count line in the bottom frame line
inline constexpr Word lf_Marks = 0x2000;      // entries may be marked
inline constexpr Word lf_New = 0x4000;        // new entries may be added

inline constexpr int kMaxEntries = 65535;
inline constexpr char kMarkChar = '\xAF';

class TEntryRows;

class TEntryList : public TWin {
 public:
  // A list window of `width` x `height` cells (two columns more with lf_Wider); the page
  // holds height - 2 entries. `resultVar`, when given, names the entry that is current
  // when the list opens and receives the chosen index when it closes (its old value
  // after a cancel).
  TEntryList(int width, int height, Word flags, int* resultVar = nullptr);
  ~TEntryList() override;

  Word RunModal() override;
  void OnKey(EventRec& ev) override;
  void OnCommand(EventRec& ev) override;
  void ItemText(int index, String& s) override;
  int ItemTotal() override;

  // The application's slots.
  virtual int EntryCount();
  virtual void EntryText(int i, String& s);
  virtual bool IsMarked(int i);
  virtual void SetMark(int i, SetMarkeType how);
  // Marks (on) or unmarks every entry.
  virtual void SetAllMarks(bool on);
  virtual int MarkedCount();
  // 0 when entry i may be chosen or deleted, another command otherwise (default: 0 for
  // an existing entry, 103 for none).
  virtual Word CheckEntry(int i);
  // Enter on an entry that may be chosen: ends the list with 10 (default).
  virtual void ChooseEntry();
  virtual void NewEntry();
  virtual void DeleteEntry();
  // Draws the bottom frame line over the labels: the count line with lf_CountLine.
  virtual void DrawFoot();

  int CurrentEntry() const { return Scroll.Current(); }
  int Count() const { return count_; }
  void GoTo(int i);
  // Re-reads the count after the entries changed, keeps the position inside the list
  // and redraws the rows, the scroll mark and the bottom line.
  void Refresh();
  // Enter: chooses the current entry, or adds a new one when the check says so.
  void ChooseCurrent();
  // The count line's text: "1 Eintrag", "12 Einträge (» 3)".
  String CountLineText();
  // The index of the first entry from 1 on whose upper-cased text begins with `prefix`;
  // 0 when none does.
  int FindPrefix(std::string_view prefix);
  // Column of the entry text inside the rows (1 with marks).
  int TextColumn() const { return Indent; }
  TEntryRows* Rows() const { return rows_; }

  TScroller Scroll;
  Word ListFlags;
  Str80 SearchText;
  Word LastKey = 0;
  std::unique_ptr<TMarkSet> MarkSet;
  int* ResultVar;
  int Indent = 0;

 protected:
  // Makes the mark set (when marks are wanted) and reads the count; runs once before
  // the list is first shown.
  void Prepare();
  // After a move: the search text is dropped unless kept, rows and mark redrawn.
  void Moved(bool keepSearch = false);
  void DrawRows();
  void ClickRow(int row, bool doubleClick);

 private:
  friend class TEntryRows;
  void SyncCount();
  void EnsureMarkCapacity();
  bool TypeSearchChar(char c);
  void SearchBack();
  void UpdateCursor();

  Word count_ = 0;
  bool prepared_ = false;
  TEntryRows* rows_ = nullptr;
};

// The visual that draws the page of a list and takes its mouse clicks.
class TEntryRows : public TVisual {
 public:
  TEntryRows(TEntryList& list, int width, int rows);
  void Paint() override;
  void OnMouse(EventRec& ev) override;

 private:
  TEntryList& list_;
};

// A key-label bar that lets its list draw the bottom frame line over the labels.
class TListFootBar : public TLabelBar {
 public:
  TListFootBar(TEntryList& list, int x, int y, int width);
  void Paint() override;

 private:
  TEntryList& list_;
};

}  // namespace lx
