// Timer channel 2 and the speaker gate (port 61h bits 0 and 1). A tone sounds while both
// bits are set; every tone is recorded in the log with its start, length and frequency.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/clock.h"

namespace lx::pc {

struct Tone {
  Micros start{0};
  Micros length{0};  // 0 while the tone still sounds
  uint32_t hz = 0;
};

class Speaker {
 public:
  // Port 43h: a control word for channel 2 restarts the low/high byte sequence.
  void writeControl(uint8_t value);
  // Port 42h: the divisor, low byte then high byte.
  void writeDivisor(uint8_t value);
  // Port 61h written; true when the speaker started, stopped or changed its pitch.
  bool setGate(uint8_t port61, Micros now);

  uint32_t frequency() const;  // of the programmed divisor
  bool sounding() const { return sounding_; }
  uint32_t currentHz() const { return sounding_ ? soundingHz_ : 0; }
  std::vector<Tone> log;

 private:
  uint16_t divisor_ = 0;
  bool highNext_ = false;
  bool sounding_ = false;
  uint32_t soundingHz_ = 0;
};

}  // namespace lx::pc
