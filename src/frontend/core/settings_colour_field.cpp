/*
 * Edits half of an attribute byte owned by someone else, writing through a reference. Keys and
 * clicks end in Step, which changes the byte and then calls the hook, so that other views of the
 * same byte can repaint.
 */
#include "frontend/core/settings_colour_field.h"

#include <utility>

#include "frontend/core/settings.h"
#include "shared/strings.h"

namespace lx::core {

// Holds `attr` by reference: the byte must outlive the field.
TColourHalfField::TColourHalfField(Byte& attr, ColourHalf half, std::function<void()> changed)
    : TColourField(attr, kColourFieldWidth, ""),
      attr_(attr),
      half_(half),
      changed_(std::move(changed)) {}

// For 9Fh the background is 9 and the foreground 15.
int TColourHalfField::Value() const {
  return half_ == ColourHalf::Background ? attr_ >> 4 : attr_ & 0x0F;
}

void TColourHalfField::Step(int delta) {
  if (half_ == ColourHalf::Background)
    StepBackground(delta);
  else
    StepForeground(delta);
  // Called after the change so that the hook sees the new value; an empty hook is allowed.
  if (changed_) changed_();
}

void TColourHalfField::OnKey(EventRec& ev) {
  switch (ev.key()) {
    case KLeft:
    case KPgUp:
      Step(-1);
      break;
    case KRight:
    case KPgdn:
    case KSpace:
      Step(1);
      break;
    default:
      // Other keys stay unhandled.
      return;
  }
  MarkHandled(ev);
}

void TColourHalfField::OnMouse(EventRec& ev) {
  if (ev.kind() != evMouseDown) return;
  MarkHandled(ev);
  Step(1);
}

void TColourHalfField::Paint() {
  // Padding to the full width erases the rest of a longer name shown before.
  WriteText(0, 0, ReadableAttr(attr_),
            Pad(kColourNames[static_cast<size_t>(Value())], static_cast<size_t>(Width)));
  CurX = 0;
  CurY = 0;
}

Byte ReadableAttr(Byte attr) {
  if ((attr & 0x0F) != (attr >> 4)) return attr;
  // Flipping all four foreground bits always yields a different colour: 77h becomes 78h.
  return static_cast<Byte>(attr ^ 0x0F);
}

TFieldRec* NewColourHalfField(Byte& attr, ColourHalf half, std::function<void()> changed) {
  TFormWin* form = CurrentForm();
  if (!form) return nullptr;
  auto* field = new TColourHalfField(attr, half, std::move(changed));
  return form->Attach(field, static_cast<Word>(kColourFieldWidth), &attr, 1);
}

}  // namespace lx::core
