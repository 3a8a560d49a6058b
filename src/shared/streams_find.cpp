// Directory search object and the searches built on it.
#include "platform/dos/dos.h"
#include "shared/streams.h"

namespace lx {

// Name is emptied when a step fails, so no earlier match lingers in it.
bool TDosFind::Take() {
  Name = Result == 0 ? Str12(Rec.name()) : Str12();
  return Result == 0;
}

bool TDosFind::FindFirst(std::string_view mask, uint8_t attr) {
  Result = static_cast<int16_t>(dos::machineDos().findFirst(mask, attr, Rec));
  return Take();
}

bool TDosFind::FindNext() {
  // Continues from the state FindFirst left in Rec, so Rec must stay unchanged between the steps.
  Result = static_cast<int16_t>(dos::machineDos().findNext(Rec));
  return Take();
}

uint8_t TDosFind::Attr() const {
  return Rec.attribute();
}

uint32_t TDosFind::Size() const {
  return Rec.size();
}

TDaTi TDosFind::DateTime() const {
  TDaTi t;
  // Date in the high 16 bits and time in the low ones, the same layout DateiGetDateTime fills in.
  t.L = (uint32_t{Rec.date()} << 16) | Rec.time();
  return t;
}

bool FindFiles(std::string_view mask, uint8_t attr,
               const std::function<bool(const TDosFind&)>& callback) {
  TDosFind f;
  // False means either no match or no callback that returned true.
  for (bool found = f.FindFirst(mask, attr); found; found = f.FindNext())
    if (callback(f)) return true;
  return false;
}

bool ExistDatei(std::string_view name, uint8_t attr) {
  TDosFind f;
  return f.FindFirst(name, attr);
}

}  // namespace lx
