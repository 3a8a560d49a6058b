/*
 * A tone keeps sounding after Sound returns, until NoSound clears the two low bits of port 0x61.
 */
#include "toolkit/sound.h"

#include "platform/pc/machine.h"
#include "toolkit/delay.h"

namespace lx {

void Sound(uint32_t hz) {
  // 18 Hz would need divisor 66287, beyond the 16 bits sent.
  if (hz < 19) return;
  pc::Machine& m = pc::machine();
  uint32_t divisor = hz > 1193181 ? 1 : 1193181 / hz;
  m.out(0x43, 0xB6);
  m.out(0x42, static_cast<uint8_t>(divisor));
  m.out(0x42, static_cast<uint8_t>(divisor >> 8));
  m.out(0x61, m.in(0x61) | 0x03);
}

void NoSound() {
  pc::Machine& m = pc::machine();
  m.out(0x61, m.in(0x61) & 0xFC);
}

void Beep() {
  for (uint32_t hz = 810; hz <= 900; hz += 10) {
    Sound(hz);
    DelayMs(5);
  }
  NoSound();
}

}  // namespace lx
