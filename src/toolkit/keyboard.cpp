/*
 * Reads keys through interrupt 16h and puts keys straight into the BIOS ring buffer.
 * EnhancedKeyboard selects the service numbers for both waiting and reading, so DetectKeyboard has
 * to run before the first read; until then the standard services are used.
 */
#include "toolkit/keyboard.h"

#include "platform/pc/machine.h"

namespace lx {

bool EnhancedKeyboard = false;

namespace {

// Sixteen word slots, given as offsets in the BIOS data area. One stays free to tell full from
// empty, hence 15 keys at most.
constexpr uint16_t kBufStart = 0x1E, kBufLast = 0x3C;
constexpr int kStuffMax = 15;

pc::Regs keyboardService(uint8_t function) {
  pc::Regs r;
  r.ax = static_cast<uint16_t>(function << 8);
  pc::machine().interrupt(0x16, r);
  return r;
}

}  // namespace

void DetectKeyboard() {
  EnhancedKeyboard = (pc::machine().bios.u8(pc::bda::kKbdStatus) & pc::bda::kEnhancedKeyboard) != 0;
}

Word CorrectKeyCode(Word code) {
  if (code == ExtKRet) return KRet;
  if (code == 0xE00A) return CtrlRet;
  // 48E0h becomes 4800h, while 00E0h has no scan code and stays a character.
  if ((code & 0xFF) == 0xE0 && (code >> 8) != 0) return code & 0xFF00;
  return code;
}

bool KeyAvailable() {
  // The service sets the zero flag when no key waits.
  return !keyboardService(EnhancedKeyboard ? 0x11 : 0x01).zero();
}

Word ReadKeyCode() {
  pc::Regs r = keyboardService(EnhancedKeyboard ? 0x10 : 0x00);
  return EnhancedKeyboard ? CorrectKeyCode(r.ax) : r.ax;
}

Byte ShiftState() {
  return keyboardService(0x02).al() & 0x03;
}

void FlushKeyboard() {
  pc::BiosDataArea& b = pc::machine().bios;
  b.set16(pc::bda::kKbdHead, kBufStart);
  b.set16(pc::bda::kKbdTail, kBufStart);
}

void StuffKey(Word k) {
  pc::BiosDataArea& b = pc::machine().bios;
  uint16_t tail = b.u16(pc::bda::kKbdTail);
  uint16_t head = b.u16(pc::bda::kKbdHead);
  if (tail < kBufStart || tail > kBufLast || (tail & 1) || head < kBufStart || head > kBufLast ||
      (head & 1)) {
    FlushKeyboard();  // pointers damaged by someone: start from an empty buffer
    tail = head = kBufStart;
  }
  uint16_t next = tail == kBufLast ? kBufStart : static_cast<uint16_t>(tail + 2);
  if (next == head) return;
  // The key is stored before the tail moves on, so a reader never meets an unfilled slot.
  b.set16(tail, k);
  b.set16(pc::bda::kKbdTail, next);
}

void StuffString(std::string_view s) {
  FlushKeyboard();
  int keys = 0;
  // The limit counts keys, not bytes: 00h 48h is one key, 4800h.
  for (size_t i = 0; i < s.size() && keys < kStuffMax; ++i, ++keys) {
    Byte c = static_cast<Byte>(s[i]);
    if (c == 0x00 && i + 1 < s.size())
      StuffKey(static_cast<Word>(static_cast<Byte>(s[++i]) << 8));
    else
      StuffKey(c);
  }
}

}  // namespace lx
