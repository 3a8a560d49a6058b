// The register record of a software interrupt call, and interrupt vectors as handler
// objects. A vector is compared by identity, so a program can check whether a vector
// still points to its own handler, as it would compare far pointers on the PC.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace lx::pc {

struct Regs;

using InterruptFn = std::function<void(Regs&)>;
// One interrupt vector (or a far procedure such as the mouse event handler). Null is an
// empty vector: calling it returns at once, like an IRET.
using InterruptVector = std::shared_ptr<const InterruptFn>;

inline InterruptVector makeVector(InterruptFn fn) {
  return std::make_shared<const InterruptFn>(std::move(fn));
}

// Calls a vector (chaining to a previous handler); an empty vector does nothing.
inline void callVector(const InterruptVector& v, Regs& r) {
  if (v && *v) (*v)(r);
}

// x86 flag bits.
inline constexpr uint16_t kCarryFlag = 0x0001;
inline constexpr uint16_t kZeroFlag = 0x0040;
inline constexpr uint16_t kInterruptFlag = 0x0200;

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0, ds = 0, es = 0;
  uint16_t flags = kInterruptFlag;
  // A far pointer argument or result (DS:DX, ES:BX, ES:DI ...) as a host pointer.
  void* ptr = nullptr;
  // A far procedure argument or result (event handler, interrupt vector of 25h/35h).
  InterruptVector proc;

  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
  void setAl(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void setAh(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  void setBl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
  void setBh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
  void setCl(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xFF00) | v); }
  void setCh(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00FF) | (v << 8)); }
  void setDl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00) | v); }
  void setDh(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FF) | (v << 8)); }

  bool carry() const { return flags & kCarryFlag; }
  bool zero() const { return flags & kZeroFlag; }
  void setCarry(bool on) { setFlag(kCarryFlag, on); }
  void setZero(bool on) { setFlag(kZeroFlag, on); }
  void setFlag(uint16_t bit, bool on) {
    flags = static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
  }
};

}  // namespace lx::pc
