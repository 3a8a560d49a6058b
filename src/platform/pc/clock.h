// The machine's time base. Programs run on the real clock; tests run on a virtual clock
// whose time moves only when the machine waits, and then jumps straight to the next due
// event (timer tick, scheduled input, deadline), so a 36-tick countdown takes no real
// time. The timer interrupt itself is run by the host wait (host_wait.h), not here.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace lx::pc {

// Time since the machine started.
using Micros = std::chrono::microseconds;

inline constexpr uint32_t kPitHz = 1193182;         // timer input clock
inline constexpr uint32_t kTicksPerDay = 0x1800B0;  // BIOS tick counter wraps here
inline constexpr Micros kNoDeadline = Micros::max();

// Moment of timer tick n (n = 1 is the first tick after the start): n * 65536 / 1193182 s,
// rounded up to the microsecond at which ticksAt() counts it.
constexpr Micros tickTime(uint64_t n) {
  return Micros(static_cast<int64_t>((n * 65536ull * 1000000ull + kPitHz - 1) / kPitHz));
}
// Number of ticks due at time t.
constexpr uint64_t ticksAt(Micros t) {
  return t.count() <= 0 ? 0 : static_cast<uint64_t>(t.count()) * kPitHz / (65536ull * 1000000ull);
}

// A file descriptor the wait watches, with the answer whether it became readable.
struct WaitFd {
  int fd = -1;
  bool readable = false;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Micros now() const = 0;
  // Blocks until one of `fds` is readable or `until` has come, whichever is first, and
  // marks the readable ones. Never spins.
  virtual void block(std::span<WaitFd> fds, Micros until) = 0;
  // BIOS ticks since midnight at the machine's start (the tick counter's first value).
  virtual uint32_t startTicks() const = 0;
  virtual bool isVirtual() const = 0;
};

// The host's monotonic clock; the tick counter starts at the local time of day.
class RealClock final : public Clock {
 public:
  RealClock();
  Micros now() const override;
  void block(std::span<WaitFd> fds, Micros until) override;
  uint32_t startTicks() const override { return startTicks_; }
  bool isVirtual() const override { return false; }

 private:
  std::chrono::steady_clock::time_point start_;
  uint32_t startTicks_;
};

// Thrown when a wait on the virtual clock would pass the limit set for it: a test whose
// program waits for input that its script never delivers ends instead of running forever.
class VirtualTimeLimit : public std::runtime_error {
 public:
  VirtualTimeLimit() : std::runtime_error("virtual time limit reached") {}
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(uint32_t startTicks = 0, Micros limit = std::chrono::hours(24))
      : startTicks_(startTicks), limit_(limit) {}
  Micros now() const override { return now_; }
  // Looks at the fds without waiting; when none is readable, time jumps to `until`.
  void block(std::span<WaitFd> fds, Micros until) override;
  uint32_t startTicks() const override { return startTicks_; }
  bool isVirtual() const override { return true; }
  void setLimit(Micros limit) { limit_ = limit; }

 private:
  Micros now_{0};
  uint32_t startTicks_;
  Micros limit_;
};

}  // namespace lx::pc
