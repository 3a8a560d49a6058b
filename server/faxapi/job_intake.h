// The hand-over of job files: a file reserved by request 21 that the workstation has
// written and closed (not empty, and unchanged for a while) becomes one job list entry
// per recipient of its "@@" header lines.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "server/faxapi/journal_store.h"
#include "server/faxapi/service_store.h"

namespace lx::faxapi {

inline constexpr int64_t kJobFileSettleSeconds = 2;

struct JobRecipient {
  std::string number;
  std::string reference;
};

struct JobHeader {
  std::vector<JobRecipient> recipients;
  bool scheduled = false;  // "TERMIN " line
  std::string image;       // "IMAGE " line: an existing fax file
};

// The header lines of a job file's text.
JobHeader parseJobHeader(const std::string& text);

// Takes every settled reserved job file into the job list. `jobPath` gives the volume
// path of a job file name, `hostPath` its host file.
void takeJobFiles(server::Store& store, ServiceStore& service, JournalStore& journals, int64_t now,
                  const std::function<std::string(const std::string&)>& jobPath,
                  const std::function<std::filesystem::path(const std::string&)>& hostPath);

}  // namespace lx::faxapi
