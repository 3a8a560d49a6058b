// Builds without the job path keep their jobs in the spool and cannot take faxes in.
#include "server/core/context.h"
#include "server/jobs/job_commands.h"
#include "server/jobs/job_service.h"

namespace lx::jobs {

void installJobService(server::ServerContext& context) {
  context.log("the job engine is not part of this build");
}

std::string receiveFax(const std::filesystem::path&, const ReceiveRequest&, uint32_t&) {
  return "the job engine is not part of this build";
}

std::string fillDemo(const std::filesystem::path&, const netware::KdfCost&, std::string&) {
  return "the job engine is not part of this build";
}

}  // namespace lx::jobs
