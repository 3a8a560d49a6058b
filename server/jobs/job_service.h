// The job engine inside the running file server: the engine on the server's store and
// bindery with the wall clock, notifications as broadcast messages to the user's
// connections, and the spool watch whose events it takes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/core/context.h"
#include "server/faxapi/bindery_directory.h"
#include "server/jobs/job_engine.h"
#include "server/jobs/spool_watch.h"

namespace lx::jobs {

class JobService {
 public:
  // Starts the engine and takes what the spool holds; nothing (with `error`) on failure.
  static std::unique_ptr<JobService> create(server::ServerContext& context, std::string& error);

  int fd() const { return watch_->fd(); }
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

}  // namespace lx::jobs
