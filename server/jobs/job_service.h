// The job engine inside the running file server: the engine on the server's store and
// bindery with the wall clock, notifications as broadcast messages to the user's
// connections, and the spool watch whose events it takes every round.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "server/core/context.h"
#include "server/faxapi/bindery_directory.h"
#include "server/jobs/job_engine.h"
#include "server/jobs/spool_watch.h"

namespace lx::jobs {

inline constexpr std::chrono::milliseconds kRoundPeriod{100};

class JobService {
 public:
  // Starts the engine and takes what the spool holds; nothing (with `error`) on failure.
  static std::unique_ptr<JobService> create(server::ServerContext& context, std::string& error);

  // Takes the job files the watch reports (all of the spool after lost events).
  void takeArrived();
  // Runs the engine's lines and print requests.
  void tick();
  JobEngine& engine() { return *engine_; }

 private:
  explicit JobService(server::ServerContext& context);
  // Runs `work`; a failure of the store is logged, not passed to the server's loop.
  void guarded(const std::function<void()>& work);

  server::ServerContext& context_;
  faxapi::BinderyDirectory directory_;
  std::unique_ptr<JobEngine> engine_;
  std::optional<SpoolWatch> watch_;
  bool rescan_ = false;
};

// Starts the job service in a running server: its round among the server's timers. A
// service that cannot start (the font missing, say) is logged; the server runs on and
// the spool keeps its files for the next start.
void installJobService(server::ServerContext& context);

}  // namespace lx::jobs
