// The colour fields of the settings dialog: each edits one half of a screen attribute
// (the background in the high four bits or the foreground in the low four) and shows
// the half's colour name in the attribute it edits. Left, Right, PgUp, PgDn, Space and a
// click step the half through the 16 colours; every change calls the change hook.
#pragma once

#include <functional>

#include "toolkit/colour_field.h"

namespace lx::core {

enum class ColourHalf : uint8_t { Background, Foreground };

inline constexpr int kColourFieldWidth = 8;

class TColourHalfField : public TColourField {
 public:
  TColourHalfField(Byte& attr, ColourHalf half, std::function<void()> changed);

  void OnKey(EventRec& ev) override;
  void OnMouse(EventRec& ev) override;
  void Paint() override;

  int Value() const;
  void Step(int delta);

 private:
  Byte& attr_;
  ColourHalf half_;
  std::function<void()> changed_;
};

// The attribute a colour name is shown in: `attr`, with the foreground turned round when
// it equals the background, so that the name stays readable.
Byte ReadableAttr(Byte attr);

TFieldRec* NewColourHalfField(Byte& attr, ColourHalf half, std::function<void()> changed);

}  // namespace lx::core
