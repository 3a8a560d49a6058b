// Timing. DelayMs counts DelayLoops units per millisecond; one unit is one microsecond of
// the machine's clock, waited through the host wait (no busy loop), so the calibration
// keeps its meaning: DelayLoops = units between two timer ticks / 55.
#pragma once

#include <cstdint>

namespace lx {

extern uint32_t DelayLoops;

// Waits for the tick counter to change, then measures the units until the next change.
void CalibrateDelay();
void DelayMs(uint32_t ms);

}  // namespace lx
