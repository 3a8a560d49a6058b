/*
 * Waits for a number of milliseconds by the machine's clock, scaled by a factor measured between
 * two timer ticks.
 */
#include "toolkit/delay.h"

#include "platform/pc/machine.h"

namespace lx {

uint32_t DelayLoops = 1000;

namespace {

uint32_t tickCount() {
  return pc::machine().bios.u32(pc::bda::kTickCount);
}

void waitForTickChange() {
  uint32_t start = tickCount();
  while (tickCount() == start) pc::machine().host.wait();
}

}  // namespace

void CalibrateDelay() {
  pc::Machine& m = pc::machine();
  // The first wait lines the start up with a tick edge; otherwise a partial tick would be
  // measured.
  waitForTickChange();
  pc::Micros start = m.clock().now();
  waitForTickChange();
  int64_t units = (m.clock().now() - start).count();
  // A tick of 54925 units gives 998; very short measurements give 1, so the factor cannot become
  // 0.
  DelayLoops = units > 55 ? static_cast<uint32_t>(units / 55) : 1;
}

void DelayMs(uint32_t ms) {
  pc::Machine& m = pc::machine();
  m.host.waitUntil(m.clock().now() + pc::Micros(static_cast<int64_t>(ms) * DelayLoops));
}

}  // namespace lx
