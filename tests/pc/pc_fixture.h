// A fresh machine on the virtual clock for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/pc/machine.h"
#include "platform/pc/presentation.h"
#include "platform/pc/regs.h"

namespace lx::pc {

class PcTest : public ::testing::Test {
 protected:
  void SetUp() override { reset({}); }
  void reset(const MachineConfig& config) {
    machine().reset(std::make_unique<VirtualClock>(), config);
  }
  Machine& m() { return machine(); }
  void advance(Micros d) { m().host.waitUntil(m().clock().now() + d); }
  // Calls interrupt `vector` with AX to DX set as given; the registers it returned.
  Regs call(uint8_t vector, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    m().interrupt(vector, r);
    return r;
  }
};

}  // namespace lx::pc
