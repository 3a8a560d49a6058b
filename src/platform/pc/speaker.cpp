/*
 * Assembles the timer divisor from byte pairs and logs a tone when the gate or pitch changes.
 */
#include "platform/pc/speaker.h"

namespace lx::pc {

void Speaker::writeControl(uint8_t) {
  highNext_ = false;
}

void Speaker::writeDivisor(uint8_t value) {
  // Bytes A9h then 04h give 04A9h; each write fills one half and keeps the other.
  if (highNext_)
    divisor_ = static_cast<uint16_t>((divisor_ & 0x00FF) | value << 8);
  else
    divisor_ = static_cast<uint16_t>((divisor_ & 0xFF00) | value);
  highNext_ = !highNext_;
}

uint32_t Speaker::frequency() const {
  // A divisor of 0 counts 65536.
  return kPitHz / (divisor_ == 0 ? 65536u : divisor_);
}

bool Speaker::setGate(uint8_t port61, Micros now) {
  bool on = (port61 & 0x03) == 0x03;
  uint32_t hz = on ? frequency() : 0;
  if (on == sounding_ && hz == soundingHz_) return false;
  // A pitch change closes the running tone before the next one is logged.
  if (sounding_ && !log.empty()) log.back().length = now - log.back().start;
  if (on) log.push_back(Tone{now, Micros(0), hz});
  sounding_ = on;
  soundingHz_ = hz;
  return true;
}

}  // namespace lx::pc
