// Received faxes: the line drivers leave the pages of a received fax in LUMAREX\IN\IMG
// as NAME.001, NAME.002, ... and may leave NAME.INF beside them ("CSID=", "NUMBER=",
// "LINE=" lines). Once the pages have settled, each fax becomes one receive journal
// entry, assigned by the distribution rule for its CSID or left for the distributors.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "server/faxapi/journal_store.h"
#include "server/faxapi/service_store.h"
#include "server/store/store.h"

namespace lx::faxapi {

struct ReceivedFax {
  std::string name;  // NAME, the fax file without page extension
  uint16_t pages = 0;
  std::string csid;
  std::string number;
  uint8_t line = 0;
};

// The settled faxes in `dir` (all pages older than the settle time at `now`).
std::vector<ReceivedFax> findReceivedFaxes(const std::filesystem::path& dir, int64_t now);

// Takes the faxes of `dir` that are not in the receive journal yet. `faxPath` gives the
// volume path of a fax file name.
void takeReceivedFaxes(server::Store& store, JournalStore& journals, ServiceStore& service,
                       const std::filesystem::path& dir, int64_t now,
                       const std::function<std::string(const std::string&)>& faxPath);

}  // namespace lx::faxapi
