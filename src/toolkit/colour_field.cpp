/*
 * Edits the two halves of one attribute byte in place, the low four bits as foreground and the
 * high four as background. Keys and clicks end in the two step methods, which write the caller's
 * byte through a reference and mark the field for repainting. That byte must therefore outlive the
 * field.
 */
#include "toolkit/colour_field.h"

#include <algorithm>

#include "shared/strings.h"

namespace lx {

TColourField::TColourField(Byte& attr, int width, std::string_view sample)
    : TVisual(TRect{0, 0, std::clamp(width, 1, 80), 1}), attr_(attr), sample_(sample) {
  OptionBits |= voSelectable;
  StateBits |= vsCursorOn;
}

void TColourField::StepForeground(int delta) {
  // Adding 16 before the remainder wraps a step below zero: 0 with delta -1 gives 15, and 15 with
  // delta 1 gives 0.
  int fg = ((attr_ & 0x0F) + delta + 16) % 16;
  attr_ = static_cast<Byte>((attr_ & 0xF0) | fg);
  MarkRepaint();
}

void TColourField::StepBackground(int delta) {
  int bg = ((attr_ >> 4) + delta + 16) % 16;
  attr_ = static_cast<Byte>((bg << 4) | (attr_ & 0x0F));
  MarkRepaint();
}

void TColourField::OnKey(EventRec& ev) {
  switch (ev.key()) {
    case KLeft:
      StepForeground(-1);
      break;
    case KRight:
      StepForeground(1);
      break;
    case KPgUp:
      StepBackground(-1);
      break;
    case KPgdn:
      StepBackground(1);
      break;
    default:
      // Other keys leave the event unhandled, so it can go on to other receivers.
      return;
  }
  MarkHandled(ev);
}

void TColourField::OnMouse(EventRec& ev) {
  if (ev.kind() != evMouseDown) return;
  MarkHandled(ev);
  StepForeground(1);
}

void TColourField::Paint() {
  // The sample always shows its own attribute; the cursor marks the focused field.
  WriteText(0, 0, attr_, Pad(sample_, static_cast<size_t>(Width)));
  CurX = 0;
  CurY = 0;
}

TFieldRec* NewColorField(Byte& attr, int width, std::string_view sample) {
  TFormWin* form = CurrentForm();
  if (!form) return nullptr;
  auto* field = new TColourField(attr, width, sample);
  return form->Attach(field, static_cast<Word>(std::clamp(width, 1, 80)), &attr, 1);
}

}  // namespace lx
