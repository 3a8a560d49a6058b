/*
 * Holds the SQL for the send queue, the journal rows that go with it, the fax file counter and the
 * extension table. A queue row has the number of its job list entry as key, and its line column is
 * its state: 0 while waiting, the line number while sending. No function here opens a transaction;
 * callers that change queue and journal together must wrap the calls in one.
 */
#include "server/jobs/job_tables.h"

#include <cstdio>
#include <functional>

#include "server/faxapi/journal_lines.h"

namespace lx::jobs {
namespace {

// Called after each journal insert, update or delete. It moves the stamp on even when an update or
// delete matched no row.
void bumpStamp(server::Store& store) {
  store.prepare("UPDATE fax_meta SET value = value + 1 WHERE key = 'journal_stamp'").run();
}

// The order is shared by readQueued, bindQueued and the parameter numbers in updateQueued; a new
// column must go into all of them at the same place.
constexpr const char* kQueueColumns =
    "job, send, owner, number, reference, fax_file, pages, attempts, not_before, redial, notify, "
    "attachments, line, started, ends";

// Result columns count from 0 but parameters from 1, so the number is column 3 here and parameter
// 4 in bindQueued.
QueuedJob readQueued(server::Statement& st) {
  QueuedJob q;
  q.job = static_cast<uint32_t>(st.columnInt(0));
  q.send = static_cast<uint32_t>(st.columnInt(1));
  q.owner = static_cast<uint32_t>(st.columnInt(2));
  q.number = st.columnText(3);
  q.reference = st.columnText(4);
  q.faxFile = st.columnText(5);
  q.pages = static_cast<uint16_t>(st.columnInt(6));
  q.attempts = static_cast<uint8_t>(st.columnInt(7));
  q.notBefore = st.columnInt(8);
  q.redial = st.columnInt(9) != 0;
  q.notify = static_cast<uint8_t>(st.columnInt(10));
  q.attachments = st.columnText(11);
  q.line = static_cast<uint8_t>(st.columnInt(12));
  q.started = st.columnInt(13);
  q.ends = st.columnInt(14);
  return q;
}

void bindQueued(server::Statement& st, const QueuedJob& q) {
  st.bind(1, q.job).bind(2, q.send).bind(3, q.owner).bind(4, q.number).bind(5, q.reference);
  st.bind(6, q.faxFile).bind(7, q.pages).bind(8, q.attempts).bind(9, q.notBefore);
  st.bind(10, q.redial).bind(11, q.notify).bind(12, q.attachments).bind(13, q.line);
  st.bind(14, q.started).bind(15, q.ends);
}

// `where` becomes part of the SQL text, so values belong in `bind`. The rows are all read before
// returning, which lets callers change the queue while they walk through the list.
std::vector<QueuedJob> queued(server::Store& store, const std::string& where,
                              const std::function<void(server::Statement&)>& bind) {
  auto st = store.prepare(std::string("SELECT ") + kQueueColumns + " FROM jobs_queue " + where);
  bind(st);
  std::vector<QueuedJob> jobs;
  while (st.step()) jobs.push_back(readQueued(st));
  return jobs;
}

}  // namespace

void createJobSchema(server::Store& store) {
  // Can run at every start: existing tables stay and OR IGNORE keeps the counter's value. A column
  // added here does not reach a table that already exists. The index follows dueJobs, which fixes
  // line and then sorts by not_before and job.
  store.exec(R"sql(
CREATE TABLE IF NOT EXISTS jobs_queue (
  job INTEGER PRIMARY KEY,
  send INTEGER NOT NULL DEFAULT 0,
  owner INTEGER NOT NULL,
  number TEXT NOT NULL,
  reference TEXT NOT NULL,
  fax_file TEXT NOT NULL,
  pages INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  not_before INTEGER NOT NULL,
  redial INTEGER NOT NULL,
  notify INTEGER NOT NULL,
  attachments TEXT NOT NULL,
  line INTEGER NOT NULL DEFAULT 0,
  started INTEGER NOT NULL DEFAULT 0,
  ends INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS jobs_queue_due ON jobs_queue (line, not_before, job);
CREATE TABLE IF NOT EXISTS jobs_intake (
  name TEXT PRIMARY KEY,
  taken INTEGER NOT NULL,
  jobs INTEGER NOT NULL,
  error TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS jobs_extensions (
  extension TEXT PRIMARY KEY,
  object INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS jobs_printed (
  request INTEGER PRIMARY KEY,
  done INTEGER NOT NULL,
  result TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS jobs_meta (
  key TEXT PRIMARY KEY,
  value INTEGER NOT NULL);
INSERT OR IGNORE INTO jobs_meta (key, value) VALUES ('next_fax_file', 1);
)sql");
}

// Numbers run separately for each kind, one above the highest present: entries 1, 2 and 5 give 6,
// and an empty kind gives 1. The row is a copy, so the caller learns the number only from the
// result.
uint32_t insertJournal(server::Store& store, faxapi::JournalRow row) {
  auto next = store.prepare("SELECT COALESCE(MAX(number), 0) + 1 FROM fax_journal WHERE kind = ?1");
  next.bind(1, row.kind);
  next.step();
  auto number = static_cast<uint32_t>(next.columnInt(0));
  // Checked before anything is written; 0 tells the caller that no entry was made.
  if (number > faxapi::kMaxEntryNumber) return 0;
  row.number = number;
  row.entry.setEntryNumber(number);
  row.entry.setKind(static_cast<uint8_t>(row.kind));
  // Composed only after number and kind are set, since the line is made from the row.
  row.line = faxapi::composeListLine(row);
  auto insert = store.prepare(
      "INSERT INTO fax_journal (kind, number, owner, faulty, final, deleted, created, entry, "
      "line) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  insert.bind(1, row.kind).bind(2, number).bind(3, row.owner).bind(4, row.faulty);
  insert.bind(5, row.final).bind(6, row.deleted).bind(7, row.created);
  insert.bindBlob(8, row.entry.bytes).bindBlob(9, row.line.bytes);
  insert.run();
  bumpStamp(store);
  return number;
}

// Composes the list line anew, so a changed entry cannot keep an old line; the line inside `row`
// is not used. The creation time is not written, and a missing row is not created.
void updateJournal(server::Store& store, const faxapi::JournalRow& row) {
  api::JournalListRecord line = faxapi::composeListLine(row);
  auto st = store.prepare(
      "UPDATE fax_journal SET owner = ?3, faulty = ?4, final = ?5, deleted = ?6, entry = ?7, "
      "line = ?8 WHERE kind = ?1 AND number = ?2");
  st.bind(1, row.kind).bind(2, row.number).bind(3, row.owner).bind(4, row.faulty);
  st.bind(5, row.final).bind(6, row.deleted);
  st.bindBlob(7, row.entry.bytes).bindBlob(8, line.bytes);
  st.run();
  bumpStamp(store);
}

// Removes the row itself, unlike the deleted mark, which keeps it in the table.
void removeJournal(server::Store& store, uint16_t kind, uint32_t number) {
  auto st = store.prepare("DELETE FROM fax_journal WHERE kind = ?1 AND number = ?2");
  st.bind(1, kind).bind(2, number);
  st.run();
  bumpStamp(store);
}

// The job number is the primary key, so a job can stand in the queue only once.
void insertQueued(server::Store& store, const QueuedJob& job) {
  auto st = store.prepare(std::string("INSERT INTO jobs_queue (") + kQueueColumns +
                          ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                          "?14, ?15)");
  bindQueued(st, job);
  st.run();
}

// Overwrites every column but the key, so the caller has to pass a complete job, usually one read
// from the queue and then changed.
void updateQueued(server::Store& store, const QueuedJob& job) {
  auto st = store.prepare(
      "UPDATE jobs_queue SET send = ?2, owner = ?3, number = ?4, reference = ?5, fax_file = ?6, "
      "pages = ?7, attempts = ?8, not_before = ?9, redial = ?10, notify = ?11, attachments = ?12, "
      "line = ?13, started = ?14, ends = ?15 WHERE job = ?1");
  bindQueued(st, job);
  st.run();
}

// Leaves the journal alone. If the job list entry stays and is not marked deleted, unqueuedJobs
// reports it and adoptJobs may queue it again.
void removeQueued(server::Store& store, uint32_t job) {
  auto st = store.prepare("DELETE FROM jobs_queue WHERE job = ?1");
  st.bind(1, job);
  st.run();
}

std::optional<QueuedJob> findQueued(server::Store& store, uint32_t job) {
  auto jobs = queued(store, "WHERE job = ?1", [&](server::Statement& st) { st.bind(1, job); });
  if (jobs.empty()) return std::nullopt;
  return jobs.front();
}

// Longest due first, with the lower job number ahead on a tie. Sending jobs are left out by line =
// 0; with INT64_MAX as `now` and a limit of 1 this gives the earliest waiting job.
std::vector<QueuedJob> dueJobs(server::Store& store, int64_t now, size_t limit) {
  return queued(
      store, "WHERE line = 0 AND not_before <= ?1 ORDER BY not_before, job LIMIT ?2",
      [&](server::Statement& st) { st.bind(1, now).bind(2, static_cast<int64_t>(limit)); });
}

// Ordered by end, so tick closes the calls in the order in which they finish.
std::vector<QueuedJob> sendingJobs(server::Store& store) {
  return queued(store, "WHERE line > 0 ORDER BY ends, job", [](server::Statement&) {});
}

std::vector<uint32_t> unqueuedJobs(server::Store& store) {
  // adoptJobs looks these numbers up under api::kJobList, so the kind written here must stay equal
  // to it.
  auto st = store.prepare(
      "SELECT number FROM fax_journal WHERE kind = 9 AND deleted = 0 AND number NOT IN "
      "(SELECT job FROM jobs_queue) ORDER BY number");
  std::vector<uint32_t> numbers;
  while (st.step()) numbers.push_back(static_cast<uint32_t>(st.columnInt(0)));
  return numbers;
}

std::string nextFaxName(server::Store& store) {
  // One statement, so that a second process (lxserver receive) never gets the same name.
  auto next = store.prepare(
      "UPDATE jobs_meta SET value = value + 1 WHERE key = 'next_fax_file' RETURNING value - 1");
  // RETURNING sees the row after the update, so value - 1 is the number being taken: a counter at
  // 1 becomes 2 and gives "FX000001".
  next.step();
  auto number = static_cast<unsigned>(next.columnInt(0));
  // The statement is still open after its first row; the reset ends it, so that it does not hold
  // up other work on the store.
  next.reset();
  char name[16];
  // The mask keeps the name at eight characters, the limit of a DOS base name. After FFFFFF the
  // names start again at FX000000.
  std::snprintf(name, sizeof name, "FX%06X", number & 0xFFFFFFu);
  return name;
}

// An extension belongs to one object, and setting it again replaces the old one; an object may
// have several extensions.
void setExtension(server::Store& store, const std::string& extension, uint32_t object) {
  auto st =
      store.prepare("INSERT OR REPLACE INTO jobs_extensions (extension, object) VALUES (?1, ?2)");
  st.bind(1, extension).bind(2, object);
  st.run();
}

// An unknown extension gives nothing, which deliverLoopback passes on as the fax's owner.
std::optional<uint32_t> extensionOwner(server::Store& store, const std::string& extension) {
  auto st = store.prepare("SELECT object FROM jobs_extensions WHERE extension = ?1");
  st.bind(1, extension);
  if (!st.step()) return std::nullopt;
  return static_cast<uint32_t>(st.columnInt(0));
}

}  // namespace lx::jobs
