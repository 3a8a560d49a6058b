// Input as the host presentation delivers it to the PC model: a key as the PC keyboard
// would have produced it, and a mouse report in text cells.
#pragma once

#include <cstdint>

namespace lx {

struct HostKey {
  uint8_t scanCode = 0;    // make code of the physical key (scan code set 1)
  bool extended = false;   // sent with the E0h prefix (grey cursor block, keypad Enter)
  uint8_t shiftFlags = 0;  // BIOS shift byte 0017h bits held with the key (sb1_...)
  uint16_t keyCode = 0;    // word the BIOS keyboard service returns for it (enhanced services)
};

struct HostMouse {
  int16_t x = 0;        // column, 0-based; may lie outside the screen
  int16_t y = 0;        // row, 0-based
  uint8_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int8_t wheel = 0;     // -1 up, +1 down, 0 none
};

}  // namespace lx
