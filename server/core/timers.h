// Periodic tasks on the server's thread (the job engine's tick, expiry of caches). The
// server's loop runs the due ones and sleeps no longer than until the next.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "server/core/dispatcher.h"

namespace lx::server {

class Timers {
 public:
  using Task = std::function<void()>;
  using Logger = std::function<void(const std::string&)>;

  explicit Timers(Logger log) : log_(std::move(log)) {}

  // Runs `task` every `period` (at least 1 ms), the first time one period after `now`.
  void every(std::chrono::milliseconds period, Task task, Clock::time_point now = Clock::now());
  // Runs every due task once (a task that throws is logged); returns the time until the
  // next one is due, at most `longest`.
  std::chrono::milliseconds runDue(Clock::time_point now = Clock::now(),
                                   std::chrono::milliseconds longest = std::chrono::seconds(1));

 private:
  struct Entry {
    std::chrono::milliseconds period;
    Task task;
    Clock::time_point due;
  };
  Logger log_;
  std::vector<Entry> entries_;
};

}  // namespace lx::server
