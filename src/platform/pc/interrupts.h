// The interrupt vector table: 256 slots, each holding a handler. Hooking a vector returns
// the previous one, which the new handler may call to chain, and which is put back to
// unhook - as with the DOS get/set vector functions on the PC.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/regs.h"

namespace lx::pc {

using VectorTable = std::array<InterruptVector, 256>;

class InterruptTable {
 public:
  const InterruptVector& get(uint8_t n) const { return table_[n]; }
  void set(uint8_t n, InterruptVector v) { table_[n] = std::move(v); }
  // Installs `v` and returns the vector it replaces.
  InterruptVector hook(uint8_t n, InterruptVector v) {
    InterruptVector previous = std::move(table_[n]);
    table_[n] = std::move(v);
    return previous;
  }
  // Calls vector n (the INT instruction). The vector is held for the call's duration, so a
  // handler may unhook itself safely.
  void call(uint8_t n, Regs& r) const {
    InterruptVector v = table_[n];
    callVector(v, r);
  }
  // The whole table, for programs that save and exchange it (1024 bytes on the PC).
  const VectorTable& table() const { return table_; }
  void setTable(const VectorTable& t) { table_ = t; }

 private:
  VectorTable table_{};
};

}  // namespace lx::pc
