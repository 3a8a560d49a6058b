// A fresh machine on the virtual clock for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/pc/machine.h"
#include "platform/pc/presentation.h"

namespace lx::pc {

class PcTest : public ::testing::Test {
 protected:
  void SetUp() override { reset({}); }
  void reset(const MachineConfig& config) {
    machine().reset(std::make_unique<VirtualClock>(), config);
  }
  Machine& m() { return machine(); }
  void advance(Micros d) { m().host.waitUntil(m().clock().now() + d); }
};

}  // namespace lx::pc
