#include "server/jobs/job_service.h"

#include <ctime>

#include "server/core/connections.h"

namespace lx::jobs {

JobService::JobService(server::ServerContext& context)
    : context_(context), directory_(context.bindery) {}

std::unique_ptr<JobService> JobService::create(server::ServerContext& context, std::string& error) {
  std::unique_ptr<JobService> service(new JobService(context));
  server::ServerContext* ctx = &context;
  EngineHooks hooks{
      [] { return static_cast<int64_t>(std::time(nullptr)); },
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
  for (const std::string& name : watch_->take(overflow)) engine_->takeJobFile(name);
  if (overflow) engine_->scanSpool();
}

void JobService::tick() { engine_->tick(); }

}  // namespace lx::jobs
