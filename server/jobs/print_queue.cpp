// Print requests that users left through the fax API: each runs its printer filter over
// the entry's fax into the print directory, named after the entry. The requests stay as
// the fax API stored them; jobs_printed records which ones were done and how.
#include <cstdio>

#include "server/jobs/job_engine.h"
#include "server/jobs/print_filters.h"

namespace lx::jobs {

namespace {

struct PrintRequest {
  int64_t id;
  uint32_t user;
  uint16_t kind;
  uint32_t number;
  uint16_t filter;
};

// The file name base of an entry: a letter for its journal and five digits.
std::string entryBase(uint16_t kind, uint32_t number) {
  char base[16];
  char letter = kind == api::kJobList ? 'A' : kind == api::kSendJournal ? 'S' : 'E';
  std::snprintf(base, sizeof base, "%c%05u", letter, static_cast<unsigned>(number % 100000));
  return base;
}

}  // namespace

void JobEngine::runPrintRequests() {
  auto pending = store_.prepare(
      "SELECT id, user, kind, number, filter FROM fax_print_requests WHERE id NOT IN "
      "(SELECT request FROM jobs_printed) ORDER BY id LIMIT 16");
  std::vector<PrintRequest> requests;
  while (pending.step())
    requests.push_back({pending.columnInt(0), static_cast<uint32_t>(pending.columnInt(1)),
                        static_cast<uint16_t>(pending.columnInt(2)),
                        static_cast<uint32_t>(pending.columnInt(3)),
                        static_cast<uint16_t>(pending.columnInt(4))});
  pending.reset();
  for (const PrintRequest& r : requests) {
    std::string result;
    auto row = journals_.find(r.kind, r.number);
    auto filterName = store_.prepare("SELECT name FROM fax_filters WHERE number = ?1");
    filterName.bind(1, r.filter);
    std::string filter = filterName.step() ? filterName.columnText(0) : "";
    filterName.reset();
    auto fax = row ? hostFaxPath(row->entry.faxFile()) : std::nullopt;
    if (!fax) {
      result = "Druck: Fax nicht gefunden";
    } else if (filter != kPdfFilter && filter != kPcxFilter) {
      result = "Druck: Filter " + filter + " nicht vorhanden";
    } else {
      std::string base = entryBase(r.kind, r.number);
      FilterResult out = runFilter(filter == kPdfFilter ? FilterKind::Pdf : FilterKind::Pcx, *fax,
                                   hostPath(std::string(kPrintDir)), base);
      result = out.error.empty() ? "Druck fertig: " + out.files.front().filename().string()
                                 : "Druck fehlgeschlagen";
      if (!out.error.empty()) log("print " + base + ": " + out.error);
    }
    server::Transaction tx(store_);
    auto done =
        store_.prepare("INSERT INTO jobs_printed (request, done, result) VALUES (?1, ?2, ?3)");
    done.bind(1, r.id).bind(2, hooks_.now()).bind(3, result);
    done.run();
    tx.commit();
    notify(r.user, result);
  }
}

}  // namespace lx::jobs
