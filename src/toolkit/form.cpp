/*
 * Builds a dialog from fields that edit the caller's variables in place, and decides on closing
 * whether to save or undo. Fields attach to the form created last, which currentForm heads in a
 * chain through PrevForm. Attach copies the variable's value at that moment, and the copy later
 * serves both the change test and the undo. Fields and labels have to be complete before the first
 * RunModal or Paint, since Layout places them only once.
 */
#include "toolkit/form.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "shared/numtext.h"
#include "shared/strings.h"
#include "toolkit/colours.h"
#include "toolkit/commands.h"
#include "toolkit/message_box.h"
#include "toolkit/numeric_edit_line.h"

namespace lx {

namespace {

TFormWin* currentForm = nullptr;

constexpr int kFormWidth = 20;
constexpr int kFormHeight = 4;

// A numeric input line bound to a plain variable of the format's kind.
class TFieldNumLine : public TEditLine {
 public:
  // Both callbacks work on a TMultiRec copy: one turns it into text, the other parses text into it
  // and writes size bytes back. Text that ParseNumberText rejects leaves the variable alone. The
  // pointer v is captured, so the variable must outlive the line.
  TFieldNumLine(Word flags, int width, TVarArt kind, void* v, int size)
      : TEditLine(
            flags, 0, 0, width, width, [=] { return ValueToStr(Load(v, size), kind); },
            [=](std::string_view text) {
              TMultiRec m = Load(v, size);
              if (ParseNumberText(text, kind, m)) std::memcpy(v, &m, static_cast<size_t>(size));
            }) {
    StartWith(BoundText());
  }

 private:
  // The record is zeroed first because a small value fills only its first size bytes; size must
  // not exceed the record.
  static TMultiRec Load(const void* v, int size) {
    TMultiRec m{};
    std::memcpy(&m, v, static_cast<size_t>(size));
    return m;
  }
};

}  // namespace

TFormWin* CurrentForm() {
  return currentForm;
}

TFormWin::TFormWin() : TWin(kFormWidth, kFormHeight), PrevForm(currentForm) {
  OptionBits |= voCenterX | voCenterY;
  LabelBar->AddLabel(NewLabel("~F10~-Ok", KF10, cmEndModal), 0);
  currentForm = this;
}

TFormWin::~TFormWin() {
  // Forms may be destroyed in any order. With A, B and C created in turn, destroying B makes A the
  // PrevForm of C, so the chain never leads to a dead form.
  if (currentForm == this) {
    currentForm = PrevForm;
  } else {
    for (TFormWin* f = currentForm; f; f = f->PrevForm)
      if (f->PrevForm == this) f->PrevForm = PrevForm;
  }
}

void TFormWin::Save() {
  if (OnSave) OnSave();
}

// Takes over widget: it becomes a child of the form, or is deleted when no record can be
// allocated. The variable must already hold its starting value, because that value is copied here.
TFieldRec* TFormWin::Attach(TVisual* widget, Word format, void* address, int size) {
  if (!widget) return nullptr;
  std::unique_ptr<TFieldRec> rec(new (std::nothrow) TFieldRec);
  if (!rec) {
    delete widget;
    return nullptr;
  }
  rec->Widget = widget;
  rec->Format = format;
  rec->SavedValue = TSavedValue(address, size, FormatKind(format));
  rec->Form = this;
  LastField = rec.get();
  SendTo(widget, evCommand, cmAttachField, rec.get());
  // A position of 0 means not yet placed. The defaults come after cmAttachField, so a position set
  // by then is kept. The column can remain 0, which Layout resolves later.
  if (widget->Left == 0) widget->Left = static_cast<int16_t>(DefaultColumn);
  if (widget->Top == 0) widget->Top = static_cast<int16_t>(NextRow);
  widget->NormalAttr = Colors.HellWin;
  widget->OptionBits |= voSelectable;
  AppendChild(widget);
  fields_.push_back(std::move(rec));
  // The row counter advances even when the widget brought its own row.
  ++NextRow;
  return LastField;
}

// The width only grows; giving a field a shorter label later does not shrink it.
void TFormWin::NoteLabel(const TFieldRec& rec) {
  LabelWidth = static_cast<Byte>(std::max<size_t>(LabelWidth, rec.LeftLabel().size()));
}

String TFormWin::LabelText(const TFieldRec& rec) const {
  String s = rec.LeftLabel();
  if (s.empty()) return s;
  // With LabelWidth 9, "Name" is filled to 10 characters and the colon makes 11. Layout puts the
  // field at column 13, so PaintContents starts the label at 13 - 11 - 1 = 1.
  if (!(rec.RecFlags & rf_LabelInFront) && s.size() < size_t(LabelWidth) + 1)
    s.append(LabelWidth + 1 - s.size(), kLabelFiller);
  s.push_back((rec.RecFlags & rf_ChoiceMark) ? kChoiceLabelEnd : ':');
  return s;
}

void TFormWin::Layout() {
  // Both RunModal and Paint call this. A second pass would shift the fields with a label in front
  // again, as their column is computed from itself.
  if (laidOut_) return;
  laidOut_ = true;
  int width = Width, height = Height;
  for (const auto& rec : fields_) {
    TVisual* w = rec->Widget;
    if (!(rec->RecFlags & rf_LabelInFront)) {
      if (w->Left == 0) w->Left = static_cast<int16_t>(LabelWidth + 4);
    } else {
      int len = static_cast<int>(LabelText(*rec).size());
      // Here the field's column is taken as the start of its label. Column 5 with the label "Bis:"
      // gives 5 + 4 + 1 = 10, and the label is painted at 5.
      w->Left = static_cast<int16_t>(std::max<int>(w->Left, 1) + len + 1);
    }
    width = std::max(width, w->Left + w->Width);
    height = std::max(height, w->Top + w->Height);
    // A second label line must stay inside the frame as well.
    String right = rec->RightLabel();
    if (!right.empty()) width = std::max(width, w->Left + w->Width + 1 + int(right.size()));
  }
  // The extra column is the right frame line; the two extra rows are an empty one and the bottom
  // frame line. The form is limited to 80 x 25.
  Width = static_cast<int16_t>(std::min(width + 1, 80));
  Height = static_cast<int16_t>(std::min(height + 2, 25));
  // The label bar sits on the bottom frame line and has to follow the new size.
  if (LabelBar) {
    LabelBar->Top = static_cast<int16_t>(Height - 1);
    LabelBar->Width = static_cast<int16_t>(Width - 2);
  }
}

void TFormWin::Paint() {
  Layout();
  TWin::Paint();
}

void TFormWin::PaintContents() {
  for (const auto& rec : fields_) {
    const TVisual* w = rec->Widget;
    String left = LabelText(*rec);
    // A field without a first label line is skipped entirely, so its second line is not drawn
    // either.
    if (left.empty()) continue;
    WriteCharsAt(w->Left - static_cast<int>(left.size()) - 1, w->Top, left);
    String right = rec->RightLabel();
    if (!right.empty()) WriteCharsAt(w->Left + w->Width + 1, w->Top, right);
  }
}

TFieldRec* TFormWin::FocusedField() const {
  for (const auto& rec : fields_)
    if (rec->Widget == Focused) return rec.get();
  return nullptr;
}

void TFormWin::FocusField(int index) {
  if (index >= 0 && index < static_cast<int>(fields_.size()))
    FocusChild(fields_[static_cast<size_t>(index)]->Widget);
}

void TFormWin::StepField(bool forward) {
  int n = static_cast<int>(fields_.size());
  if (n == 0) return;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (fields_[static_cast<size_t>(i)]->Widget == Focused) at = i;
  for (int step = 1; step <= n; ++step) {
    // Adding n before the second modulo wraps negative indices: from field 0 of 3, one step back
    // gives -1 and then 2. With no field focused, at is -1 and a forward step starts at field 0.
    int i = ((forward ? at + step : at - step) % n + n) % n;
    TVisual* w = fields_[static_cast<size_t>(i)]->Widget;
    if (w->HasState(vsVisible) && !w->HasState(vsDisabled) && w->HasOption(voSelectable)) {
      FocusChild(w);
      return;
    }
  }
}

void TFormWin::OnKey(EventRec& ev) {
  switch (ev.key()) {
    case KTAB:
    case KRet:
    case KDn:
      MarkHandled(ev);
      StepField(true);
      break;
    case ShiftTAB:
    case KUp:
      MarkHandled(ev);
      StepField(false);
      break;
    default:
      TWin::OnKey(ev);
  }
}

bool TFormWin::Changed() const {
  return ChangedMark || std::any_of(fields_.begin(), fields_.end(),
                                    [](const auto& rec) { return rec->Changed(); });
}

void TFormWin::RestoreAll() {
  for (const auto& rec : fields_) rec->SavedValue.Restore();
}

bool TFormWin::CanClose(Word command) {
  // Once the user has answered, a repeated cancel check passes without asking again.
  if (command == cmCancel && closeAgreed_) return true;
  if (!TWin::CanClose(command)) return false;
  // Changed compares the variables, so StoreData has to come before it.
  StoreData();
  if (command == cmOk || command == cmEndModal) {
    if (Changed()) Save();
    return true;
  }
  // Commands other than cancel close without a question and without Save, and the variables keep
  // their edited values.
  if (command != cmCancel || !Changed()) return true;
  switch (AskSave()) {
    case cmYes:
      Save();
      break;
    case cmNo:
      RestoreAll();
      break;
    default:
      return false;
  }
  closeAgreed_ = true;
  return true;
}

Word TFormWin::RunModal() {
  Layout();
  // Lets the same form be run again and ask its question anew.
  closeAgreed_ = false;
  if (!Focused || !FocusedField()) StepField(true);
  return TWin::RunModal();
}

TFieldRec* NewNumFieldAt(void* v, int size, Word format, Word lineFlags) {
  TFormWin* form = CurrentForm();
  TVarArt kind = FormatKind(format);
  bool numeric = kind == TVarArt::vByte || kind == TVarArt::vWord || kind == TVarArt::vInteger ||
                 kind == TVarArt::vLongInt || kind == TVarArt::vReal;
  int width = FormatWidth(format);
  // Everything is checked before the line is allocated, so a refusal leaves nothing to free. The
  // size must match because the line copies exactly that many bytes in and out of the variable.
  if (!form || !numeric || width == 0 || size != StorageSize(format)) return nullptr;
  auto* line = new TFieldNumLine(kNumLineFlags | lineFlags, width, kind, v, size);
  return form->Attach(line, format, v, size);
}

TFieldRec* SetLabel(std::string_view text, TFieldRec* field) {
  // Null is passed on, so SetLabel can wrap a field call that failed.
  if (!field) return nullptr;
  field->FieldLabel = text.substr(0, Str80::capacity());
  if (field->Form) field->Form->NoteLabel(*field);
  return field;
}

void AddGap() {
  if (TFormWin* form = CurrentForm()) form->AddGap();
}

Word RunForm(TFormWin& form) {
  return form.RunModal();
}

bool FormChanged(const TFormWin& form) {
  return form.Changed();
}

}  // namespace lx
