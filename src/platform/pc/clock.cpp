/*
 * Supplies the machine's time and its blocking wait. Both clocks poll the descriptors through one
 * helper, but the real clock sleeps in the host for the time that is left, while the virtual clock
 * polls with a zero timeout and then moves its own time. A signal can end a real wait early, so
 * callers must check the time again.
 */
#include "platform/pc/clock.h"

#include <poll.h>
#include <time.h>

#include <cerrno>
#include <ctime>
#include <vector>

namespace lx::pc {

namespace {

uint32_t ticksSinceMidnight() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  uint64_t seconds = static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
  // The product needs 64 bits: noon gives 43200 * 1193182 / 65536 = 786521 ticks.
  return static_cast<uint32_t>(seconds * kPitHz / 65536 % kTicksPerDay);
}

// poll() on the fds for at most `timeout` (negative: no limit); marks the readable ones.
void pollFds(std::span<WaitFd> fds, const timespec* timeout) {
  std::vector<pollfd> p(fds.size());
  for (size_t i = 0; i < fds.size(); ++i) p[i] = {fds[i].fd, POLLIN, 0};
  int n = ppoll(p.data(), p.size(), timeout, nullptr);
  if (n < 0 && errno != EINTR) n = 0;
  for (size_t i = 0; i < fds.size(); ++i)
    fds[i].readable = n > 0 && (p[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

}  // namespace

RealClock::RealClock()
    : start_(std::chrono::steady_clock::now()), startTicks_(ticksSinceMidnight()) {}

Micros RealClock::now() const {
  return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - start_);
}

void RealClock::block(std::span<WaitFd> fds, Micros until) {
  if (until == kNoDeadline) {
    pollFds(fds, nullptr);
    return;
  }
  Micros left = until - now();
  // A deadline already past becomes a zero timeout, since ppoll rejects a negative one.
  if (left < Micros(0)) left = Micros(0);
  timespec ts{static_cast<time_t>(left.count() / 1000000),
              static_cast<long>(left.count() % 1000000 * 1000)};
  pollFds(fds, &ts);
}

void VirtualClock::block(std::span<WaitFd> fds, Micros until) {
  timespec zero{0, 0};
  pollFds(fds, &zero);
  for (const WaitFd& f : fds)
    if (f.readable) return;
  // Checked before the move, so a throw leaves the time unchanged.
  if (until > limit_) throw VirtualTimeLimit();
  if (until > now_) now_ = until;
}

}  // namespace lx::pc
