/*
 * Keeps a byte copy of a field's variable, so that a form can tell whether it was changed and can
 * put it back. The variable itself is only pointed to and must outlive its TSavedValue.
 */
#include "toolkit/form_field.h"

#include <cstring>
#include <new>

#include "shared/strings.h"

namespace lx {

int StorageSize(Word format) {
  switch (FormatKind(format)) {
    case TVarArt::vByte:
    case TVarArt::vBoolean:
    case TVarArt::vChar:
      return 1;
    case TVarArt::vWord:
    case TVarArt::vInteger:
      return 2;
    case TVarArt::vLongInt:
    case TVarArt::vPointer:
      return 4;
    case TVarArt::vReal:
      return 6;
    case TVarArt::vString:
      return FormatWidth(format) + 1;
    default:
      return 0;
  }
}

TSavedValue::TSavedValue(void* address, int size, TVarArt kind)
    : address_(address), size_(address ? size : 0), kind_(kind) {
  // A null address also ends up with size 0, which makes Differs false and Restore do nothing.
  if (size_ <= 0) {
    size_ = 0;
    return;
  }
  if (size_ > static_cast<int>(inline_.size())) {
    heap_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size_)]);
    if (!heap_) {
      size_ = 0;
      return;
    }
  }
  std::memcpy(const_cast<uint8_t*>(Copy()), address_, static_cast<size_t>(size_));
}

bool TSavedValue::Differs() const {
  if (size_ == 0) return false;
  const auto* now = static_cast<const uint8_t*>(address_);
  const uint8_t* was = Copy();
  if (kind_ == TVarArt::vString) {
    // The length byte and the characters it covers; bytes behind the text do not count.
    size_t cap = static_cast<size_t>(size_ - 1);
    // Lengths are capped to the storage: in a 5-byte string a length byte of 200 counts as 4, so
    // the comparison stays inside both buffers.
    size_t a = std::min<size_t>(now[0], cap), b = std::min<size_t>(was[0], cap);
    return a != b || std::memcmp(now + 1, was + 1, a) != 0;
  }
  return std::memcmp(now, was, static_cast<size_t>(size_)) != 0;
}

void TSavedValue::Restore() const {
  // Copies the full storage, including string bytes behind the text that Differs ignores.
  if (size_ > 0) std::memcpy(address_, Copy(), static_cast<size_t>(size_));
}

String TFieldRec::LeftLabel() const {
  return LineOf(FieldLabel, 1);
}

String TFieldRec::RightLabel() const {
  return CountChar(FieldLabel, kLineSeparator) > 0 ? LineOf(FieldLabel, 2) : String();
}

}  // namespace lx
