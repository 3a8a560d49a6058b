// The one blocking wait of the machine. Every wait of the programs goes through it: the
// BIOS keyboard read, DelayMs, the IPX reply wait, the idle loop. It blocks on the host
// until a registered file descriptor is readable (terminal input, an IPX socket), the next
// timer tick is due, a scheduled event is due, or the caller's deadline has come. Due timer
// ticks run interrupt 08h (which calls 1Ch), so hooks see ticks as on the PC.
//
// Interrupts arrive only here: a program that computes for long without waiting can call
// runDue() at safe points to let due ticks and input in (the DOS layer does so per call).
//
// Typical loops:
//   while (!keyReady()) machine().host.wait();            // wait for a key, ticks run
//   machine().host.waitUntil(clock.now() + Micros(5000));  // a 5 ms delay
//   while (ecb.inUse && clock.now() < deadline) machine().host.wait(deadline);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/pc/clock.h"

namespace lx::pc {

class Machine;

enum class WakeReason : uint8_t {
  Input,     // a registered fd was readable and its handler ran
  Tick,      // one or more timer ticks ran
  Event,     // a scheduled event ran
  Deadline,  // the caller's deadline came
};

class HostWait {
 public:
  using Handler = std::function<void()>;

  // The handler runs whenever `fd` is readable; it must read what is there.
  int addFd(int fd, Handler onReadable);
  void removeFd(int id);
  // Runs `fn` once when the clock reaches `at` (scripted input of the headless backend).
  int schedule(Micros at, Handler fn);
  void cancel(int id);

  // One wait: handles what is due or blocks until something is, then returns why.
  WakeReason wait(Micros deadline = kNoDeadline);
  // Waits until the clock reaches `deadline`; ticks and input are handled meanwhile.
  void waitUntil(Micros deadline);
  // Lets due ticks, due events and readable input run, without blocking.
  void runDue();

  uint64_t ticksRun() const { return ticksRun_; }
  uint64_t wakeups() const { return wakeups_; }  // times the wait returned from the host

  // Called by the machine's reset; not for programs.
  void attach(Machine* machine);

 private:
  bool runDueTicks();
  bool runDueEvents();
  bool pollFds(Micros until);
  void runTimerTick();
  Micros nextDue(Micros deadline) const;

  struct Watch {
    int fd;
    Handler handler;
  };
  Machine* machine_ = nullptr;
  std::map<int, Watch> fds_;
  std::multimap<Micros, std::pair<int, Handler>> events_;
  int nextId_ = 1;
  uint64_t ticksRun_ = 0;
  uint64_t wakeups_ = 0;
};

}  // namespace lx::pc
