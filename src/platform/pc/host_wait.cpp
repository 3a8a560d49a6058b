/*
 * Runs timer ticks, scheduled events and descriptor handlers from within the machine's wait. Each
 * pass first runs what is due, then blocks until the nearest of the next tick, the next event and
 * the deadline. Handlers may wait, schedule or remove entries themselves, so the state is updated
 * before they are called.
 */
#include "platform/pc/host_wait.h"

#include <algorithm>

#include "platform/pc/machine.h"

namespace lx::pc {

void HostWait::attach(Machine* machine) {
  machine_ = machine;
  fds_.clear();
  events_.clear();
  // Ticks before this moment count as run, so they are not replayed. Ids keep counting up across a
  // reset, so an old id cannot match a new entry.
  ticksRun_ = ticksAt(machine->clock().now());
  wakeups_ = 0;
}

int HostWait::addFd(int fd, Handler onReadable) {
  int id = nextId_++;
  fds_[id] = Watch{fd, std::move(onReadable)};
  return id;
}

void HostWait::removeFd(int id) {
  fds_.erase(id);
}

int HostWait::schedule(Micros at, Handler fn) {
  int id = nextId_++;
  events_.emplace(at, std::make_pair(id, std::move(fn)));
  return id;
}

void HostWait::cancel(int id) {
  std::erase_if(events_, [id](const auto& e) { return e.second.first == id; });
}

void HostWait::runTimerTick() {
  Regs r;
  machine_->interrupt(0x08, r);
}

bool HostWait::runDueTicks() {
  uint64_t due = ticksAt(machine_->clock().now());
  if (ticksRun_ >= due) return false;
  while (ticksRun_ < due) {
    // A nested wait advances the same counter, so this loop does not repeat the ticks it ran.
    ++ticksRun_;  // counted first: a handler may wait again (a pop-up from the timer)
    runTimerTick();
  }
  return true;
}

bool HostWait::runDueEvents() {
  bool ran = false;
  while (!events_.empty() && events_.begin()->first <= machine_->clock().now()) {
    // Taken out and erased before the call, because the handler may change the event list.
    Handler fn = std::move(events_.begin()->second.second);
    events_.erase(events_.begin());
    ran = true;
    if (fn) fn();
  }
  return ran;
}

// Blocks until `until` or a readable fd; runs the handlers of the readable fds.
bool HostWait::pollFds(Micros until) {
  std::vector<int> ids;
  std::vector<WaitFd> watched;
  for (const auto& [id, w] : fds_) {
    ids.push_back(id);
    watched.push_back(WaitFd{w.fd, false});
  }
  machine_->clock().block(watched, until);
  bool ran = false;
  for (size_t i = 0; i < watched.size(); ++i) {
    if (!watched[i].readable) continue;
    auto it = fds_.find(ids[i]);  // an earlier handler may have removed it
    if (it == fds_.end()) continue;
    // A copy, so that the handler can remove its own watch while it runs.
    Handler fn = it->second.handler;
    ran = true;
    if (fn) fn();
  }
  return ran;
}

Micros HostWait::nextDue(Micros deadline) const {
  // With no ticks run yet, the next one is due at 54926 microseconds, so even a wait without a
  // deadline wakes for it.
  Micros next = std::min(deadline, tickTime(ticksRun_ + 1));
  if (!events_.empty()) next = std::min(next, events_.begin()->first);
  return next;
}

// Work that is due is reported before a deadline that has passed. A block that ends without input
// goes round again to find out what came due.
WakeReason HostWait::wait(Micros deadline) {
  for (;;) {
    if (runDueTicks()) return WakeReason::Tick;
    if (runDueEvents()) return WakeReason::Event;
    if (machine_->clock().now() >= deadline) return WakeReason::Deadline;
    machine_->present();
    bool input = pollFds(nextDue(deadline));
    ++wakeups_;
    if (input) return WakeReason::Input;
  }
}

void HostWait::waitUntil(Micros deadline) {
  while (machine_->clock().now() < deadline) wait(deadline);
}

// Polling with the current time as the limit gives a zero timeout on the real clock and does not
// move the virtual one.
void HostWait::runDue() {
  runDueTicks();
  runDueEvents();
  if (!fds_.empty()) pollFds(machine_->clock().now());
}

}  // namespace lx::pc
