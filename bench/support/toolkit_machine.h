// The machine and screen that toolkit benchmarks draw on: started once per process, on a
// virtual clock so that no benchmark waits for real time.
#pragma once

#include <memory>

#include "platform/pc/machine.h"
#include "toolkit/screen.h"

namespace lx::bench {

inline void StartToolkitMachine() {
  static bool started = false;
  if (started) return;
  started = true;
  pc::machine().reset(std::make_unique<pc::VirtualClock>());
  InitScreen();
}

}  // namespace lx::bench
