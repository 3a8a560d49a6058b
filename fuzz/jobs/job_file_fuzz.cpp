// Any bytes give either a job or an error with a text; a job keeps the parser's limits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/jobs/job_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lx::jobs;
  JobParse p = parseJobFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (p.job.has_value() == (p.error != JobError::None) || (!p.job && p.message.empty()))
    std::abort();
  if (p.job) {
    const JobFile& j = *p.job;
    if (j.recipients.size() > kRecipientsMax) std::abort();
    if (j.recipients.empty() && j.broadcastList.empty()) std::abort();
    if (j.body.empty() == j.image.empty()) std::abort();
    for (const std::string& line : j.body)
      if (line.size() > kBodyLineMax) std::abort();
    for (const Recipient& r : j.recipients)
      if (!isDialNumber(r.number)) std::abort();
  }
  return 0;
}
