// The virtual lines: calls started on free lines, their outcomes by the dial plan, the
// send journal entry and the job list over a job's attempts.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>

#include "server/faxapi/journal_lines.h"
#include "server/jobs/job_engine.h"
#include "server/jobs/page_file.h"
#include "shared/cp437.h"

namespace lx::jobs {

using namespace lx::literals;
namespace fs = std::filesystem;

namespace {

// Both results hold the line for the page time and count as sent. startCall uses this for the
// call's length and recordOutcome for its outcome, so the two agree on what a connection is.
bool connects(DialResult r) {
  return r == DialResult::Reached || r == DialResult::OwnServer;
}

// Counts started minutes by rounding up: 60 s is (60 + 59) / 60 = 1 minute, 61 s is 2, which costs
// 24 at tariff 12. The cap keeps a large product from wrapping in the 16-bit result.
uint16_t charges(int64_t seconds, int tariff) {
  int64_t minutes = (seconds + 59) / 60;
  return static_cast<uint16_t>(std::min<int64_t>(minutes * tariff, 0xFFFF));
}

std::string clockText(int64_t moment) {
  auto t = static_cast<std::time_t>(moment);
  std::tm local{};
  localtime_r(&t, &local);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
  return text;
}

}  // namespace

// One round: ended calls are closed first, so that their lines can be given out again in the same
// round. The journal's job list decides whether a queued job still exists; a queue row whose entry
// is gone or marked deleted is dropped here without using up a line.
void JobEngine::tick() {
  settings_ = loadJobSettings(store_);  // changed settings apply from the next call on
  int64_t now = hooks_.now();
  for (const QueuedJob& job : sendingJobs(store_))
    if (job.ends <= now) completeCall(job);
  adoptJobs();
  std::set<uint8_t> busy;
  // Read afresh, because completeCall has just released lines. When the line count was lowered, a
  // call on a higher line still runs to its end, but that line is not offered again.
  for (const QueuedJob& job : sendingJobs(store_)) busy.insert(job.line);
  std::vector<uint8_t> free;
  for (int line = 1; line <= settings_.lines; ++line)
    if (!busy.contains(static_cast<uint8_t>(line))) free.push_back(static_cast<uint8_t>(line));
  if (!free.empty()) {
    for (const QueuedJob& job : dueJobs(store_, now, 64)) {
      if (free.empty()) break;
      auto row = journals_.find(api::kJobList, job.job);
      if (!row || row->deleted) {  // cancelled while waiting
        server::Transaction tx(store_);
        removeQueued(store_, job.job);
        tx.commit();
        continue;
      }
      if (row->entry.flags() & api::kJobPaused) continue;
      startCall(job, free.front());
      free.erase(free.begin());
    }
  }
  runPrintRequests();
}

// Gives the next moment with work, or 0 when nothing is sending or waiting. Waiting jobs count
// only while a line is free: with a call ending at 1000 and a job due at 900, two lines give 900,
// but one line gives 1000.
int64_t JobEngine::nextDue() {
  int64_t due = 0;
  auto sending = sendingJobs(store_);
  for (const QueuedJob& job : sending) due = due == 0 ? job.ends : std::min(due, job.ends);
  if (sending.size() >= static_cast<size_t>(settings_.lines)) return due;
  auto waiting = dueJobs(store_, INT64_MAX, 1);
  if (!waiting.empty()) due = due == 0 ? waiting[0].notBefore : std::min(due, waiting[0].notBefore);
  return due;
}

// The outcome is worked out here only to fix how long the call lasts; completeCall dials again for
// the result to record. With the default settings, three pages that connect take 5 + 3 * 20 = 65
// seconds, and a failing call takes 5.
void JobEngine::startCall(QueuedJob job, uint8_t line) {
  int64_t now = hooks_.now();
  DialOutcome outcome = dial(settings_, job.number);
  job.attempts = static_cast<uint8_t>(std::min(job.attempts + 1, 255));
  job.line = line;
  job.started = now;
  job.ends = now + settings_.dialSeconds +
             (connects(outcome.result) ? int64_t{job.pages} * settings_.pageSeconds : 0);
  // Queue row and job list entry change together, so the list does not show a call that the queue
  // knows nothing of.
  server::Transaction tx(store_);
  updateQueued(store_, job);
  if (auto row = journals_.find(api::kJobList, job.job)) {
    row->entry.setFlags((row->entry.flags() | api::kJobActive) & ~uint16_t{api::kJobScheduled});
    row->entry.setAttempts(job.attempts);
    row->entry.setLine(line);
    updateJournal(store_, *row);
  }
  tx.commit();
}

// Closes a call whose time is up. A job cancelled meanwhile is neither delivered nor journalled;
// otherwise the delivery comes before recordOutcome, because its failure still changes the result.
void JobEngine::completeCall(QueuedJob job) {
  auto row = journals_.find(api::kJobList, job.job);
  if (!row || row->deleted) {  // cancelled during the call
    server::Transaction tx(store_);
    removeQueued(store_, job.job);
    tx.commit();
    return;
  }
  DialOutcome outcome = dial(settings_, job.number);
  std::string message;
  if (outcome.result == DialResult::OwnServer) {
    std::string error;
    if (deliverLoopback(job, outcome.extension, error) == 0) {
      log("delivery of job " + std::to_string(job.job) + " failed: " + error);
      // A failed local delivery is handled like a failed call from here on, so the redial rules
      // apply to it as well.
      outcome.result = DialResult::LineError;
    }
  } else if (outcome.result == DialResult::Reached) {
    archive(job);
  }
  recordOutcome(job, *row, outcome, message);
  if (job.notify != 0 && !message.empty()) notify(job.owner, message);
}

// Keeps one send journal entry per job: the first attempt inserts it, later ones update it through
// job.send. A final result takes the job out of both list and queue, any other puts it back to
// wait. `message` stays empty when the user is to hear nothing.
void JobEngine::recordOutcome(QueuedJob& job, const faxapi::JournalRow& jobRow, DialOutcome outcome,
                              std::string& message) {
  int64_t now = hooks_.now();
  bool ok = connects(outcome.result);
  // The first attempt is not a redial: with a count of 3, attempts 1 to 3 may fail and be
  // repeated, and the fourth is final.
  bool final = ok || !job.redial || job.attempts > settings_.redialCount;
  // The planned length, not the clock, so a round that comes late does not lengthen or charge the
  // call.
  int64_t seconds = job.ends - job.started;
  faxapi::JournalRow send;
  if (job.send != 0) {
    if (auto stored = journals_.find(api::kSendJournal, job.send)) send = *stored;
  }
  send.kind = api::kSendJournal;
  send.owner = job.owner;
  send.faulty = !ok && final;
  send.final = final;
  if (job.send == 0) send.created = now;
  api::JournalEntry& e = send.entry;
  e.setOwner(job.owner);
  e.setNumber(job.number);
  e.setPages(ok ? job.pages : 0);
  e.setCsid(outcome.result == DialResult::OwnServer ? settings_.csid
            : ok                                    ? normalNumber(job.number)
                                                    : "");
  e.setAttempts(job.attempts);
  e.setFaxFile(job.faxFile);
  e.setReference(job.reference);
  e.setLine(job.line);
  e.setDuration(static_cast<uint16_t>(std::min<int64_t>(seconds, 0xFFFF)));
  e.setBaudRate(ok ? static_cast<uint16_t>(settings_.baudRate) : 0);
  CallError error = ok ? CallError{0, 0, ""} : callError(outcome.result);
  e.setErrorClass(error.errorClass);
  e.setErrorNumber(error.errorNumber);
  // A line error costs as much as a connection of the same length; the other failures are free.
  bool charged = ok || outcome.result == DialResult::LineError;
  e.setCharges(charged ? charges(seconds, settings_.tariff) : 0);
  std::string to = job.number.substr(0, 20);
  if (ok) {
    message = "Fax an " + to + " gesendet, " + std::to_string(job.pages) + " S.";
  } else if (final) {
    message = "Fax an " + to + " fehlgeschlagen: " + std::string(error.text);
  } else if (job.notify == 1) {
    message = "Fax an " + to + ": " + std::string(error.text) + ", neu um " +
              clockText(now + settings_.redialInterval);
  }

  server::Transaction tx(store_);
  if (job.send == 0)
    job.send = insertJournal(store_, send);
  else
    updateJournal(store_, send);
  if (final) {
    removeJournal(store_, api::kJobList, job.job);
    removeQueued(store_, job.job);
  } else {
    job.line = 0;
    job.notBefore = now + settings_.redialInterval;
    updateQueued(store_, job);
    faxapi::JournalRow waiting = jobRow;
    waiting.entry.setFlags(waiting.entry.flags() & ~uint16_t{api::kJobActive});
    waiting.entry.setAttempts(job.attempts);
    waiting.entry.setErrorClass(error.errorClass);
    waiting.entry.setErrorNumber(error.errorNumber);
    updateJournal(store_, waiting);
  }
  tx.commit();
}

// Hands the fax to the receiving side as if it had come in on the job's own line. The caller takes
// a result of 0 as failure.
uint32_t JobEngine::deliverLoopback(const QueuedJob& job, const std::string& extension,
                                    std::string& error) {
  IncomingFax fax;
  fax.csid = settings_.csid;
  fax.number = settings_.ownNumber;
  fax.reference = job.reference;
  fax.line = job.line;
  if (!extension.empty()) fax.owner = extensionOwner(store_, extension);
  auto host = hostFaxPath(job.faxFile);
  if (host) fax.pageFiles = existingPages(*host);
  size_t start = 0;
  // Attachment names are separated by line feeds and empty pieces are skipped, so "A.TXT\n\nB.TXT"
  // gives two attachments.
  while (start < job.attachments.size()) {
    size_t end = job.attachments.find('\n', start);
    if (end == std::string::npos) end = job.attachments.size();
    std::string name = job.attachments.substr(start, end - start);
    if (!name.empty())
      fax.attachments.push_back({name, hostPath(std::string(kAttachmentDir)) / name, name});
    start = end + 1;
  }
  return receive(fax, error);
}

// Copies the pages under their own names, replacing older copies. The error_code form keeps a
// failed copy from throwing, so the call still counts as sent.
void JobEngine::archive(const QueuedJob& job) {
  auto host = hostFaxPath(job.faxFile);
  if (!host) return;
  std::error_code ec;
  fs::path dir = hostPath(std::string(kArchiveDir));
  for (const fs::path& page : existingPages(*host))
    fs::copy_file(page, dir / page.filename(), fs::copy_options::overwrite_existing, ec);
}

// Queues job list entries that have no queue row yet. An entry without pages is tried again each
// round, so it is adopted once its pages exist.
void JobEngine::adoptJobs() {
  for (uint32_t number : unqueuedJobs(store_)) {
    auto row = journals_.find(api::kJobList, number);
    if (!row) continue;
    QueuedJob q;
    q.job = number;
    q.owner = row->owner;
    q.number = row->entry.number();
    q.reference = row->entry.reference();
    q.faxFile = row->entry.faxFile();
    auto host = hostFaxPath(q.faxFile);
    q.pages = host ? static_cast<uint16_t>(existingPages(*host).size()) : 0;
    // An entry whose fax has no pages cannot be sent: it waits in the job list, where
    // its owner sees it and can cancel it.
    if (q.pages == 0) continue;
    q.notBefore = hooks_.now();
    q.notify = 2;
    server::Transaction tx(store_);
    if (!isDialNumber(q.number)) {
      // The refused entry moves to the send journal as a final fault. Taking it off the job list
      // keeps the next round from finding and reporting it again.
      faxapi::JournalRow send = *row;
      send.kind = api::kSendJournal;
      send.faulty = true;
      send.final = true;
      send.entry.setErrorClass(kJobFileErrorClass);
      send.entry.setErrorNumber(static_cast<uint16_t>(JobError::BadNumber));
      send.entry.setReference("Falsche Nummer: " + q.number);
      insertJournal(store_, send);
      removeJournal(store_, api::kJobList, number);
    } else {
      insertQueued(store_, q);
    }
    tx.commit();
  }
}

}  // namespace lx::jobs
