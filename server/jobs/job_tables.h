// The job engine's tables beside the fax API's journals, and journal changes made inside
// a transaction that the caller holds, so that a job file's entries, its queue rows and
// its intake mark are stored together or not at all.
//   jobs_queue       one row per job list entry the engine sends: recipient, fax file,
//                    attempts, the moment it may go, the line sending it
//   jobs_intake      the job files taken (their names), against taking one twice
//   jobs_extensions  extensions of the own number and the user or group each reaches
//   jobs_printed     the print requests carried out, with their result
//   jobs_meta        counters (fax file names)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/faxapi/journal_store.h"
#include "server/store/store.h"

namespace lx::jobs {

void createJobSchema(server::Store& store);

// Journal changes; each needs the caller's transaction and moves the change stamp.
uint32_t insertJournal(server::Store& store, faxapi::JournalRow row);
void updateJournal(server::Store& store, const faxapi::JournalRow& row);
void removeJournal(server::Store& store, uint16_t kind, uint32_t number);

struct QueuedJob {
  uint32_t job = 0;   // job list entry
  uint32_t send = 0;  // send journal entry, 0 until the first outcome
  uint32_t owner = 0;
  std::string number;
  std::string reference;
  std::string faxFile;  // volume form, as the journal entries hold it
  uint16_t pages = 0;
  uint8_t attempts = 0;
  int64_t notBefore = 0;
  bool redial = true;
  uint8_t notify = 0;
  std::string attachments;  // names in the attachment directory, separated by LF
  uint8_t line = 0;         // the line sending it, 0 while waiting
  int64_t started = 0;
  int64_t ends = 0;
};

void insertQueued(server::Store& store, const QueuedJob& job);
void updateQueued(server::Store& store, const QueuedJob& job);
void removeQueued(server::Store& store, uint32_t job);
std::optional<QueuedJob> findQueued(server::Store& store, uint32_t job);
// Waiting jobs that may go at `now`, earliest first.
std::vector<QueuedJob> dueJobs(server::Store& store, int64_t now, size_t limit);
std::vector<QueuedJob> sendingJobs(server::Store& store);
// Job list entries not deleted that have no queue row (entries the fax API made).
std::vector<uint32_t> unqueuedJobs(server::Store& store);

// The next fax file name: "FX" and six hexadecimal digits.
std::string nextFaxName(server::Store& store);

void setExtension(server::Store& store, const std::string& extension, uint32_t object);
std::optional<uint32_t> extensionOwner(server::Store& store, const std::string& extension);

}  // namespace lx::jobs
