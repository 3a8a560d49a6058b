#include "server/core/timers.h"

#include <algorithm>
#include <exception>

namespace lx::server {

void Timers::every(std::chrono::milliseconds period, Task task, Clock::time_point now) {
  period = std::max(period, std::chrono::milliseconds(1));
  entries_.push_back(Entry{period, std::move(task), now + period});
}

std::chrono::milliseconds Timers::runDue(Clock::time_point now, std::chrono::milliseconds longest) {
  Clock::time_point next = now + longest;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].due <= now) {
      // Due again one period on; a task that ran late does not run twice to catch up.
      entries_[i].due = now + entries_[i].period;
      try {
        Task task = entries_[i].task;  // the task may add timers
        task();
      } catch (const std::exception& e) {
        log_(std::string("timer task failed: ") + e.what());
      }
    }
    next = std::min(next, entries_[i].due);
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::max(next - now, Clock::duration::zero()));
}

}  // namespace lx::server
