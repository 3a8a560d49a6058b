// The keyboard path. A host key arrives as the PC keyboard would deliver it: the shift
// flags (0040:0017 bits 0-3 and the left Ctrl/Alt bits of 0018) are set from the key's
// modifiers, then its scan code bytes (E0h prefix for the grey keys, make code, break
// code) pass port 60h, each followed by interrupt 09h. The default 09h handler puts the
// key word into the BIOS ring buffer when it sees the make code; a hook that swallows the
// make code swallows the key. Modifiers stay as the last key left them, so ShiftState
// after reading a Shift+cursor key reports Shift; the next key replaces them.
//
// Interrupt 16h (default handler installed by the machine): 00h/10h read (blocking through
// the host wait), 01h/11h peek (zero flag set when empty), 02h/12h shift flags, 05h store
// a key word (AL 1 when full). The standard services 00h/01h translate enhanced codes as
// the BIOS does (E0h low bytes cleared, E00Dh to 1C0Dh) and skip the keys that exist only
// on enhanced keyboards (F11, F12 ...).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/host_input.h"

namespace lx::pc {

class BiosDataArea;
class Machine;

struct KeyboardController {
  uint8_t port60 = 0;          // last byte from the keyboard
  uint16_t pendingCode = 0;    // key word that the current make code stands for
  bool prefixE0 = false;       // the byte before was E0h
  uint64_t keysDelivered = 0;  // host keys that went through port 60h
};

// Feeds one host key through port 60h and interrupt 09h. Any HostKey is acceptable.
void pressKey(const HostKey& key);

// Makes a host key from a key word as the enhanced BIOS returns it (the headless
// backend's scripted keys): the physical make code (F1 for AltF1, F11 for KF11 ...), E0h
// low bytes as grey keys, and the modifiers the word implies added to `shiftFlags`.
HostKey hostKeyFor(uint16_t keyCode, uint8_t shiftFlags = 0);

// The BIOS ring buffer at 001Eh..003Dh with head 001Ah and tail 001Ch.
namespace kbdbuf {
bool push(BiosDataArea& b, uint16_t code);  // false (nothing stored) when full
std::optional<uint16_t> peek(const BiosDataArea& b);
std::optional<uint16_t> pop(BiosDataArea& b);
void flush(BiosDataArea& b);
int count(const BiosDataArea& b);
}  // namespace kbdbuf

// Installs the default handlers of 09h and 16h; called by the machine's reset.
void installKeyboardBios(Machine& m);

}  // namespace lx::pc
