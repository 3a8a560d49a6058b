// Dialog forms: a window of labelled fields, one per row, each bound to a variable of
// the caller. The caller creates the form (it becomes the current form), creates its
// fields (each attaches itself to the current form and takes the next row), labels them,
// runs the form and finds the edited values in its variables:
//
//   TFormWin form;
//   form.SetTitle("ADRESSE");
//   SetLabel("Name", NewTextField(name, 0x801E));
//   SetLabel("Wartezeit\xFC" "Sek.", NewNumField(wait, 0x3005));
//   if (RunForm(form) == cmEndModal) ...
//
// Layout (once, before the form is first drawn): a field whose column is 0 stands at
// LabelWidth + 4, so the labels, padded with "\xFA" to LabelWidth + 1 and ended by ":"
// (or "\xFE" for choice fields), start at column 1 with one free column before their
// field; a second label line stands one free column right of the field.
//
// Keys: Tab, Enter and Down go to the next field, Shift+Tab and Up to the previous one;
// F10 ends with 101, Esc with 11. Closing with 10 or 101 runs Save when something changed;
// closing with 11 after a change asks AskSave: yes saves, no puts the variables back to
// their values from before the form, Esc keeps the form open.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "toolkit/edit_line.h"
#include "toolkit/form_field.h"
#include "toolkit/window.h"

namespace lx {

inline constexpr int kFormFirstRow = 2;

class TFormWin : public TWin {
 public:
  // CreateForm: 20 x 4, "~F10~-Ok" (F10, 101) beside the cancel label; becomes current.
  TFormWin();
  ~TFormWin() override;

  Word RunModal() override;
  void Paint() override;
  void PaintContents() override;
  void OnKey(EventRec& ev) override;
  bool CanClose(Word command) override;

  // The save operation (default: the OnSave hook).
  virtual void Save();

  // Attaches `widget` editing the variable at `address` (`size` bytes) with `format`;
  // nil when the widget is nil.
  TFieldRec* Attach(TVisual* widget, Word format, void* address, int size);
  void AddGap() { ++NextRow; }
  // Lays the fields out and sizes the form (once).
  void Layout();
  // The form's mark or any field's variable changed.
  bool Changed() const;
  const std::vector<std::unique_ptr<TFieldRec>>& Fields() const { return fields_; }
  TFieldRec* FocusedField() const;
  void FocusField(int index);
  // Raises LabelWidth to the length of the field label's first line.
  void NoteLabel(const TFieldRec& rec);

  int DefaultColumn = 0;
  int FirstRow = kFormFirstRow;
  int NextRow = kFormFirstRow;
  TFieldRec* LastField = nullptr;
  Byte LabelWidth = 0;
  TFormWin* PrevForm = nullptr;
  bool ChangedMark = false;
  std::function<void()> OnSave;

 private:
  void StepField(bool forward);
  String LabelText(const TFieldRec& rec) const;
  void RestoreAll();

  std::vector<std::unique_ptr<TFieldRec>> fields_;
  bool laidOut_ = false;
  bool closeAgreed_ = false;
};

// The form created last and not yet destroyed; nil when none.
TFormWin* CurrentForm();

// An input line of the format's width bound to `s` (at most width and N characters),
// attached to the current form; nil when there is no current form or the format is not
// a string format.
template <size_t N>
TFieldRec* NewTextField(Str<N>& s, Word format, Word lineFlags = 0) {
  TFormWin* form = CurrentForm();
  if (!form || FormatKind(format) != TVarArt::vString || FormatWidth(format) == 0) return nullptr;
  int width = FormatWidth(format);
  int maxLen = std::min<int>(width, static_cast<int>(N));
  auto* line = new TEditLine(lineFlags, 0, 0, width, maxLen, s);
  return form->Attach(line, format, &s, maxLen + 1);
}

// A numeric input line of the format's width bound to `v`, whose size must match the
// format's kind (vByte, vWord, vInteger, vLongInt; vReal with a Real48).
TFieldRec* NewNumFieldAt(void* v, int size, Word format, Word lineFlags);
template <typename T>
TFieldRec* NewNumField(T& v, Word format, Word lineFlags = 0) {
  static_assert(std::is_trivially_copyable_v<T>);
  return NewNumFieldAt(&v, static_cast<int>(sizeof(T)), format, lineFlags);
}

// Gives `field` its label (at most 80 characters); returns `field`.
TFieldRec* SetLabel(std::string_view text, TFieldRec* field);
// Leaves one row empty in the current form.
void AddGap();
// Lays the form out, runs it and returns the ending command (101 OK, 11 cancel).
Word RunForm(TFormWin& form);
bool FormChanged(const TFormWin& form);

}  // namespace lx
