// Form fields: the format word that tells a field's kind, and the field record a form
// keeps for each field (its widget, its format, the caller's variable with a copy of its
// value as it was when the field was made, and its label).
//
// Format word: bits 12 ... 15 the value's TVarArt, bits 8 ... 11 a sub-format (choice
// fields), bits 0 ... 7 the width in columns (for strings also the maximum length).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "shared/allgtyps.h"
#include "shared/str.h"
#include "toolkit/visual.h"

namespace lx {

constexpr TVarArt FormatKind(Word format) {
  return static_cast<TVarArt>(format >> 12);
}
constexpr int FormatSub(Word format) {
  return (format >> 8) & 0x0F;
}
constexpr int FormatWidth(Word format) {
  return format & 0xFF;
}
// Bytes a value of the format's kind occupies: 1 for vByte ... vChar, 2 for vWord and
// vInteger, 4 for vLongInt and vPointer, 6 for vReal, width + 1 for vString, 0 above.
int StorageSize(Word format);

// RecFlags.
inline constexpr Byte rf_ChoiceMark = 0x02;    // the label ends with "\xFE" instead of ":"
inline constexpr Byte rf_LabelInFront = 0x08;  // the label stands right before its field

inline constexpr char kLabelFiller = '\xFA';
inline constexpr char kChoiceLabelEnd = '\xFE';

class TFormWin;

// The caller's variable and a copy of its bytes taken when the field was made (inline up
// to 4 bytes, else on the heap; without the heap block Size is 0 and the field never
// counts as changed).
class TSavedValue {
 public:
  TSavedValue() = default;
  TSavedValue(void* address, int size, TVarArt kind);

  int Size() const { return size_; }
  void* Address() const { return address_; }
  // True when the variable no longer holds the saved value (strings compare by text).
  bool Differs() const;
  // Puts the saved value back into the variable.
  void Restore() const;

 private:
  const uint8_t* Copy() const { return heap_ ? heap_.get() : inline_.data(); }
  void* address_ = nullptr;
  int size_ = 0;
  TVarArt kind_ = TVarArt::vByte;
  std::array<uint8_t, 4> inline_{};
  std::unique_ptr<uint8_t[]> heap_;
};

struct TFieldRec {
  TVisual* Widget = nullptr;
  Word Format = 0;
  TSavedValue SavedValue;
  Str80 FieldLabel;
  Byte RecFlags = 0;
  TFormWin* Form = nullptr;

  bool Changed() const { return SavedValue.Differs(); }
  // The label's text left of the field (first line) and right of it (second line).
  String LeftLabel() const;
  String RightLabel() const;
};

}  // namespace lx
