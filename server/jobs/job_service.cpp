/*
 * Connects the job engine to the server's clock, log, user connections and timers. Each timer
 * round first takes the job files reported by the spool watch and then runs the engine's tick. The
 * engine work of a round goes through guarded, which turns a store error into a log line and a
 * flag; the next tick clears that flag and scans the whole spool.
 */
#include "server/jobs/job_service.h"

#include <ctime>
#include <utility>

#include "server/core/connections.h"

namespace lx::jobs {

JobService::JobService(server::ServerContext& context)
    : context_(context), directory_(context.bindery) {}

std::unique_ptr<JobService> JobService::create(server::ServerContext& context, std::string& error) {
  std::unique_ptr<JobService> service(new JobService(context));
  // The engine keeps these hooks after create returns, so the context must outlive the service.
  server::ServerContext* ctx = &context;
  EngineHooks hooks{[] { return static_cast<int64_t>(std::time(nullptr)); },
                    [ctx](uint32_t user, const std::string& text) {
                      for (uint16_t connection : ctx->connections.connectionsOfUser(user))
                        ctx->connections.deliver(connection, text, false);
                    },
                    [ctx](const std::string& line) { ctx->log(line); }};
  service->engine_ = std::make_unique<JobEngine>(
      context.store, service->directory_, EngineConfig{context.serverName, context.sysVolume},
      std::move(hooks));
  error = service->engine_->start();
  if (!error.empty()) return nullptr;
  // Watch first, then scan, so that nothing written in between is missed.
  service->watch_ = SpoolWatch::open(service->engine_->spoolDir(), error);
  if (!service->watch_) return nullptr;
  service->engine_->scanSpool();
  return service;
}

void JobService::takeArrived() {
  bool overflow = false;
  std::vector<std::string> names = watch_->take(overflow);
  guarded([&] {
    for (const std::string& name : names) engine_->takeJobFile(name);
    if (overflow) engine_->scanSpool();
  });
}

void JobService::tick() {
  guarded([&] {
    // The flag is cleared before the scan: if the scan fails too, guarded sets it again for the
    // following round.
    if (std::exchange(rescan_, false)) engine_->scanSpool();
    engine_->tick();
  });
}

// Catches store errors only; other exceptions pass on to the caller.
void JobService::guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const server::StoreError& e) {
    // What was being done stays where it is: the spool is scanned again next round.
    rescan_ = true;
    context_.log(std::string("job engine: ") + e.what());
  }
}

}  // namespace lx::jobs

namespace lx::jobs {

void installJobService(server::ServerContext& context) {
  std::string error;
  // The timer's function holds a copy of this pointer, which keeps the service alive after this
  // function returns.
  std::shared_ptr<JobService> service = JobService::create(context, error);
  if (!service) {
    context.log("job engine not started: " + error);
    return;
  }
  // The spool watch is read every round: a closed job file waits at most one period.
  context.timers.every(kRoundPeriod, [service] {
    service->takeArrived();
    service->tick();
  });
  context.log("job engine: " + std::to_string(service->engine().settings().lines) +
              " line(s), spool " + service->engine().spoolDir().string());
}

}  // namespace lx::jobs
