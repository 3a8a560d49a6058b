// Colour fields: a form field that shows a sample text in the screen attribute it edits.
// Left and Right change the foreground (0 ... 15), PgUp and PgDn the background (0 ... 15,
// the upper eight bright when blinking is off); a click steps the foreground.
#pragma once

#include <string_view>

#include "toolkit/form.h"

namespace lx {

class TColourField : public TVisual {
 public:
  TColourField(Byte& attr, int width, std::string_view sample);

  void OnKey(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  void Paint() override;

  void StepForeground(int delta);
  void StepBackground(int delta);

 private:
  Byte& attr_;
  Str80 sample_;
};

// A colour field `width` columns wide (1 ... 80) showing `sample` in the attribute `attr`.
TFieldRec* NewColorField(Byte& attr, int width, std::string_view sample);

}  // namespace lx
