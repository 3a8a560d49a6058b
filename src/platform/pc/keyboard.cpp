/*
 * Carries host keys through port 60h and interrupt 09h into the BIOS ring buffer, and serves
 * interrupt 16h from that buffer. The key word travels beside the scan codes in pendingCode, and
 * the 09h handler stores it when it sees the make code. A blocking read loops on the host wait,
 * whose handlers can deliver the key it needs. The ring pointers live in the BIOS data area, where
 * programs can change them, so they are checked before use.
 */
#include "platform/pc/keyboard.h"

#include "platform/pc/machine.h"

namespace lx::pc {

namespace {

constexpr uint8_t kSb1Shift = 0x03, kSb1Ctrl = 0x04, kSb1Alt = 0x08, kSb1Insert = 0x80;
constexpr uint8_t kSb2LeftCtrl = 0x01, kSb2LeftAlt = 0x02;
constexpr uint8_t kScanIns = 0x52, kScanScrollLock = 0x46;

bool validSlot(uint16_t off) {
  return off >= bda::kKbdBuffer && off < bda::kKbdBufferEnd && (off - bda::kKbdBuffer) % 2 == 0;
}

// Wraps at the end of the ring: after 003Ch comes 001Eh.
uint16_t nextSlot(uint16_t off) {
  off = static_cast<uint16_t>(off + 2);
  return off >= bda::kKbdBufferEnd ? bda::kKbdBuffer : off;
}

// A head or tail pointer that a program has damaged empties the buffer.
bool pointersValid(BiosDataArea& b) {
  if (validSlot(b.u16(bda::kKbdHead)) && validSlot(b.u16(bda::kKbdTail))) return true;
  kbdbuf::flush(b);
  return false;
}

// Keys that only the enhanced services report; the standard read skips them.
bool enhancedOnly(uint16_t code) {
  uint8_t scan = static_cast<uint8_t>(code >> 8), ch = static_cast<uint8_t>(code);
  // F11 (8500h) and words such as 01F0h qualify; 00F0h has no scan code and is an ordinary
  // character.
  return (scan >= 0x85 && ch == 0) || (ch == 0xF0 && scan != 0);
}

// The standard services' view of an enhanced key word.
uint16_t standardCode(uint16_t code) {
  if (code == 0xE00D) return 0x1C0D;
  if (code == 0xE00A) return 0x1C0A;
  // 48E0h becomes 4800h, while the character 00E0h stays as it is.
  if ((code & 0xFF) == 0xE0 && (code >> 8) != 0) return code & 0xFF00;
  return code;
}

void deliver(Machine& m, uint8_t byte) {
  m.keyboard.port60 = byte;
  Regs r;
  m.interrupt(0x09, r);
}

void keyboardInterrupt(Machine& m) {
  KeyboardController& kc = m.keyboard;
  BiosDataArea& b = m.bios;
  uint8_t v = m.in(0x60);
  if (v == 0xE0 || v == 0xE1) {
    kc.prefixE0 = true;
  } else {
    kc.prefixE0 = false;
    uint8_t sb1 = b.u8(bda::kShiftFlags1);
    uint16_t code = kc.pendingCode;
    // Cleared on every byte except a prefix, so if a hook swallowed the make code, the break code
    // that follows discards the word.
    kc.pendingCode = 0;
    if (v & 0x80) {
      // break codes carry no key
    } else if ((sb1 & kSb1Ctrl) && v == kScanScrollLock) {
      // Ctrl-Break drops the keys typed ahead, and the zero word stored after interrupt 1Bh lets a
      // blocked read return.
      kbdbuf::flush(b);
      b.set8(bda::kBreakFlag, 0x80);
      m.dos.ctrlBreakHit = true;
      Regs r;
      m.interrupt(0x1B, r);
      kbdbuf::push(b, 0x0000);
    } else {
      if (v == kScanIns && (sb1 & (kSb1Ctrl | kSb1Alt | kSb1Shift)) == 0)
        b.set8(bda::kShiftFlags1, sb1 ^ kSb1Insert);
      if (code != 0) kbdbuf::push(b, code);
    }
  }
  // The end-of-interrupt command to the PC's interrupt controller, sent for prefix and break bytes
  // as well.
  m.out(0x20, 0x20);
}

// Keys that only the enhanced services know are removed even on a peek, so a later enhanced read
// does not see them either.
std::optional<uint16_t> readStandard(BiosDataArea& b, bool remove) {
  while (auto code = kbdbuf::peek(b)) {
    if (!enhancedOnly(*code)) {
      if (remove) kbdbuf::pop(b);
      return standardCode(*code);
    }
    kbdbuf::pop(b);
  }
  return std::nullopt;
}

void biosKeyboardInterrupt(Machine& m, Regs& r) {
  BiosDataArea& b = m.bios;
  switch (r.ah()) {
    case 0x00:
    case 0x10:
      for (;;) {
        std::optional<uint16_t> code = r.ah() == 0x00 ? readStandard(b, true) : kbdbuf::pop(b);
        if (code) {
          r.ax = *code;
          return;
        }
        // Ticks and input run inside this wait; AX is left alone until a key is there, so AH still
        // selects the service on the next pass.
        m.host.wait();
      }
    case 0x01:
    case 0x11: {
      std::optional<uint16_t> code = r.ah() == 0x01 ? readStandard(b, false) : kbdbuf::peek(b);
      // When the buffer is empty, only the zero flag tells the caller, and AX keeps its old value.
      r.setZero(!code);
      if (code) r.ax = *code;
      break;
    }
    case 0x02:
      r.setAl(b.u8(bda::kShiftFlags1));
      break;
    case 0x12: {
      uint8_t sb2 = b.u8(bda::kShiftFlags2);
      r.setAl(b.u8(bda::kShiftFlags1));
      r.setAh(static_cast<uint8_t>(sb2 & (kSb2LeftCtrl | kSb2LeftAlt)));
      break;
    }
    case 0x05:
      r.setAl(kbdbuf::push(b, r.cx) ? 0 : 1);
      break;
    default:
      break;
  }
}

}  // namespace

void pressKey(const HostKey& key) {
  Machine& m = machine();
  BiosDataArea& b = m.bios;
  uint8_t mods = key.shiftFlags & (kSb1Shift | kSb1Ctrl | kSb1Alt);
  // Bits 4-7, the lock and insert states, survive; only the held modifiers are replaced.
  b.set8(bda::kShiftFlags1, static_cast<uint8_t>((b.u8(bda::kShiftFlags1) & 0xF0) | mods));
  uint8_t sb2 = b.u8(bda::kShiftFlags2) & ~(kSb2LeftCtrl | kSb2LeftAlt);
  if (mods & kSb1Ctrl) sb2 |= kSb2LeftCtrl;
  if (mods & kSb1Alt) sb2 |= kSb2LeftAlt;
  b.set8(bda::kShiftFlags2, sb2);
  // Without a scan code the word's high byte is used. Bit 7 is masked off because it would turn
  // the make code into a break code.
  uint8_t scan = (key.scanCode ? key.scanCode : static_cast<uint8_t>(key.keyCode >> 8)) & 0x7F;
  ++m.keyboard.keysDelivered;
  // A grey key 48E0h is sent as E0h, 48h, E0h, C8h, each byte with its own interrupt 09h.
  if (key.extended) deliver(m, 0xE0);
  m.keyboard.pendingCode = key.keyCode;
  deliver(m, scan);
  if (key.extended) deliver(m, 0xE0);
  deliver(m, static_cast<uint8_t>(scan | 0x80));
}

namespace kbdbuf {

bool push(BiosDataArea& b, uint16_t code) {
  // The result can be ignored, since damaged pointers have been reset to an empty buffer by then.
  pointersValid(b);
  uint16_t tail = b.u16(bda::kKbdTail);
  uint16_t next = nextSlot(tail);
  // One slot stays free to tell full from empty, so the 16 slots hold at most 15 keys.
  if (next == b.u16(bda::kKbdHead)) return false;
  b.set16(tail, code);
  b.set16(bda::kKbdTail, next);
  return true;
}

// Cannot repair the pointers of a const buffer, so damaged ones simply read as empty; pop and push
// reset them.
std::optional<uint16_t> peek(const BiosDataArea& b) {
  uint16_t head = b.u16(bda::kKbdHead), tail = b.u16(bda::kKbdTail);
  if (!validSlot(head) || !validSlot(tail) || head == tail) return std::nullopt;
  return b.u16(head);
}

std::optional<uint16_t> pop(BiosDataArea& b) {
  if (!pointersValid(b)) return std::nullopt;
  std::optional<uint16_t> code = peek(b);
  if (code) b.set16(bda::kKbdHead, nextSlot(b.u16(bda::kKbdHead)));
  return code;
}

void flush(BiosDataArea& b) {
  b.set16(bda::kKbdHead, bda::kKbdBuffer);
  b.set16(bda::kKbdTail, bda::kKbdBuffer);
}

int count(const BiosDataArea& b) {
  uint16_t head = b.u16(bda::kKbdHead), tail = b.u16(bda::kKbdTail);
  if (!validSlot(head) || !validSlot(tail)) return 0;
  int n = (tail - head) / 2;
  // A wrapped ring gives a negative difference: head 003Ah and tail 0020h give -13, plus 16 is 3
  // keys.
  return n < 0 ? n + 16 : n;
}

}  // namespace kbdbuf

void installKeyboardBios(Machine& m) {
  // The handlers keep this pointer, so the machine must stay at its address while they are
  // installed.
  Machine* mp = &m;
  m.ints.set(0x09, makeVector([mp](Regs&) { keyboardInterrupt(*mp); }));
  m.ints.set(0x16, makeVector([mp](Regs& r) { biosKeyboardInterrupt(*mp, r); }));
}

}  // namespace lx::pc
