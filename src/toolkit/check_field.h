// Check fields: a form field for a boolean or a small enumerated byte. A boolean shows
// "[\xFB]" when set and "[ ]" when clear; a field of `states` values (3 ... 10) shows the
// value's digit in the brackets. Space and a click step to the next value (after the
// last comes 0), Del sets 0; Enter is left to the form (the next field).
#pragma once

#include "toolkit/form.h"

namespace lx {

inline constexpr int kCheckFieldWidth = 3;

class TCheckField : public TVisual {
 public:
  // `states` below 3 makes a boolean field.
  TCheckField(Byte& value, int states);

  void OnKey(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  void Paint() override;

  String ShownText() const;
  void Step();
  int States() const { return states_; }

 private:
  Byte& value_;
  int states_;
};

// A check field bound to `b` (a bool or a byte) attached to the current form; `mode` is
// the number of values (below 3: on and off).
TFieldRec* NewCheckField(Byte& b, int mode = 2);
TFieldRec* NewCheckField(bool& b);

}  // namespace lx
