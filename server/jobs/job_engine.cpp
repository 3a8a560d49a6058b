// The engine's frame and the intake of job files.
#include "server/jobs/job_engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <map>

#include "server/core/volume_path.h"
#include "server/faxapi/journal_lines.h"
#include "server/jobs/page_file.h"
#include "server/jobs/resource_files.h"
#include "shared/cp437.h"

namespace lx::jobs {

using namespace lx::literals;
namespace fs = std::filesystem;

// Working state of one spool file during takeJobFile(). resolve() fills in recipients, cover text,
// attachment names and send moment, renderPages() adds the faxes, and acceptJob() or refuseJob()
// turns the result into database rows. It is gone when the call returns, so whatever must last has
// to reach the store.
struct JobEngine::Intake {
  std::string name;
  int64_t now = 0;
  // Comes from the reservation row; stays 0 for a file without one, and notify() then tells
  // nobody.
  uint32_t owner = 0;
  bool reserved = false;
  JobFile job;
  JobError error = JobError::None;
  std::string message;
  // The final list jobs are made from: the job file's own recipients, or those of the broadcast
  // list in their place.
  std::vector<Recipient> recipients;
  std::string coverText;
  std::vector<std::string> attachments;
  struct Fax {
    std::string faxFile;  // volume form
    uint16_t pages = 0;
  };
  std::vector<Fax> faxes;  // one for all recipients, or one each (with a cover page)
  int64_t notBefore = 0;

  // Returns false so that a step can end with `return in.fail(...)`. A later call replaces an
  // earlier error, unlike Parser::fail(), which keeps the first.
  bool fail(JobError e, std::string text) {
    error = e;
    message = std::move(text);
    return false;
  }
};

namespace {

// The unsigned char parameter matters: CP437 letters above 0x7F may be negative as char, and
// toupper() is undefined for such values.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Reads a regular file without following a link; nothing when it is no regular file or
// larger than `max`.
std::optional<std::string> readPlainFile(const fs::path& file, size_t max) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> text;
  // Type and size come from the open descriptor, not from the path, so they describe the very file
  // that is read even if the name is replaced meanwhile. The size is checked before the buffer is
  // allocated.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<size_t>(info.st_size) <= max) {
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    ssize_t n = ::read(fd, bytes.data(), bytes.size());
    if (n >= 0) {
      // The file may have shrunk since fstat(); without the resize the text would end in NUL
      // bytes.
      bytes.resize(static_cast<size_t>(n));
      text = std::move(bytes);
    }
  }
  ::close(fd);
  return text;
}

}  // namespace

// Does no work on the store's tables yet; start() must succeed before any other use. hooks_.now is
// called unconditionally and has to be set, while notify and log may be left empty.
JobEngine::JobEngine(server::Store& store, faxapi::Directory& directory, EngineConfig config,
                     EngineHooks hooks)
    : store_(store),
      directory_(directory),
      config_(std::move(config)),
      hooks_(std::move(hooks)),
      journals_(store),
      service_(store) {}

JobEngine::~JobEngine() = default;

// The schema has to exist before the settings are read, and the settings name the font. A missing
// font ends the start before directories or jobs are touched.
std::string JobEngine::start() {
  createJobSchema(store_);
  settings_ = loadJobSettings(store_);
  std::string error;
  font_ = PsfFont::load(settings_.font.empty() ? kDefaultFontPath : settings_.font, error);
  if (!font_) return error;
  std::error_code ec;
  for (std::string_view dir : {kSpoolDir, kSentImageDir, kReceivedImageDir, kTakenDir, kFaultyDir,
                               kArchiveDir, kPrintDir, kBroadcastDir, kCoverDir, kAttachmentDir})
    fs::create_directories(hostPath(std::string(dir)), ec);
  // Queue row and journal entry change in one transaction, so that a job waiting again is not
  // still shown as active.
  server::Transaction tx(store_);
  for (QueuedJob job : sendingJobs(store_)) {
    job.line = 0;  // the call was cut off with the server: the job waits again
    updateQueued(store_, job);
    if (auto row = journals_.find(api::kJobList, job.job)) {
      row->entry.setFlags(row->entry.flags() & ~uint16_t{api::kJobActive});
      updateJournal(store_, *row);
    }
  }
  tx.commit();
  return "";
}

fs::path JobEngine::spoolDir() const {
  return hostPath(std::string(kSpoolDir));
}

std::string JobEngine::volumeForm(const std::string& relative) const {
  return server::volumeForm(config_.serverName, relative);
}

fs::path JobEngine::hostPath(const std::string& relative) const {
  return server::volumeHostPath(config_.sysVolume, relative);
}

// Accepts only a path with a backslash whose directory is one of the two image directories and
// whose last part has no extension. A bare name is refused because it would fit both directories.
// For example, SYS:LUMAREX\IN\IMG\ABC fails for the sent directory, passes for the received one
// and gives the host path of ABC there.
std::optional<fs::path> JobEngine::hostFaxPath(const std::string& faxFile) const {
  if (faxFile.find('\\') == std::string::npos) return std::nullopt;
  for (std::string_view dir : {kSentImageDir, kReceivedImageDir}) {
    std::string name = plainFileName(faxFile, dir, "");
    if (!name.empty() && name.find('.') == std::string::npos)
      return hostPath(std::string(dir)) / name;
  }
  return std::nullopt;
}

// The text is CP437 with one byte per character, so cutting at 55 bytes cuts at 55 characters.
void JobEngine::notify(uint32_t user, const std::string& text) {
  if (hooks_.notify && user != 0) hooks_.notify(user, text.substr(0, 55));
}

void JobEngine::log(const std::string& line) {
  if (hooks_.log) hooks_.log(line);
}

// Needs the font loaded by start(); font_ is dereferenced without a check.
std::vector<PageBitmap> JobEngine::renderText(const std::vector<std::string>& lines) const {
  return TextRenderer(*font_).render(lines);
}

void JobEngine::scanSpool() {
  std::error_code ec;
  // The names are collected first because takeJobFile() moves files out of the directory being
  // listed. Sorting them then makes the order of intake independent of the file system.
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(spoolDir(), ec))
    names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) takeJobFile(name);
}

// Decides between leaving a file alone, moving it out as already taken, accepting it and refusing
// it. Once the name has no jobs_intake row and the file is not a fresh empty reservation, it ends
// in exactly one of acceptJob() and refuseJob(). lstat() is used so that a link is judged as
// itself and later refused by readPlainFile(), not followed.
void JobEngine::takeJobFile(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return;
  fs::path file = spoolDir() / name;
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return;
  Intake in;
  in.name = name;
  in.now = hooks_.now();
  auto reservation = store_.prepare("SELECT owner, reserved FROM fax_reservations WHERE name = ?1");
  reservation.bind(1, name);
  // Time of the reservation. With 1000 here, an empty file is passed over until the clock reaches
  // 1000 + 86400 = 87400; after that it is parsed like any other and refused as empty.
  int64_t reserved = 0;
  if (reservation.step()) {
    in.reserved = true;
    in.owner = static_cast<uint32_t>(reservation.columnInt(0));
    reserved = reservation.columnInt(1);
  }
  reservation.reset();
  // A reserved file still empty is not written yet, unless its workstation gave it up.
  if (info.st_size == 0 && in.reserved && S_ISREG(info.st_mode) &&
      in.now - reserved < kReservationLifetime)
    return;
  auto taken = store_.prepare("SELECT 1 FROM jobs_intake WHERE name = ?1");
  taken.bind(1, name);
  // The jobs_intake row is committed together with the jobs, so it proves that the jobs exist even
  // if the server stopped before the move. Without this check the next scan would queue the fax a
  // second time.
  if (taken.step()) {
    moveOut(name, false);  // taken before the server could move it
    return;
  }
  taken.reset();
  auto bytes = readPlainFile(file, kJobFileMax);
  if (!bytes) {
    in.fail(S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) > kJobFileMax
                ? JobError::TooLarge
                : JobError::Unreadable,
            S_ISREG(info.st_mode) ? std::string("Auftragsdatei zu groß"_cp)
                                  : "Auftragsdatei ist keine Datei");
  } else if (!in.reserved) {
    in.fail(JobError::NoReservation, "Auftragsdatei ohne Reservierung");
  } else {
    JobParse parse = parseJobFile(*bytes);
    if (parse.job) {
      in.job = std::move(*parse.job);
      // The order is fixed: renderPages() indexes in.recipients and dereferences the image path
      // without checking, relying on resolve() having verified both.
      if (resolve(in) && renderPages(in)) return acceptJob(in);
    } else {
      in.fail(parse.error, parse.message);
    }
  }
  refuseJob(in);
}

// Turns the names in the job file into contents or verified file names and stops at the first that
// fails. Each name goes through plainFileName() with its own directory, and only the bare name
// that comes back is joined to the host path, so a path written in the job file cannot lead
// elsewhere.
bool JobEngine::resolve(Intake& in) {
  const JobFile& job = in.job;
  in.recipients = job.recipients;
  if (!job.broadcastList.empty()) {
    std::string name = plainFileName(job.broadcastList, kBroadcastDir, "RND");
    auto text = name.empty()
                    ? std::nullopt
                    : readPlainFile(hostPath(std::string(kBroadcastDir)) / name, kJobFileMax);
    if (!text) return in.fail(JobError::MissingFile, "Rundsendeliste fehlt: " + job.broadcastList);
    BroadcastParse list = parseBroadcastList(*text);
    if (!list.error.empty()) return in.fail(JobError::BadNumber, list.error);
    in.recipients = std::move(list.recipients);
  }
  if (!job.coverPage.empty()) {
    std::string name = plainFileName(job.coverPage, kCoverDir, "CVP");
    auto text = name.empty() ? std::nullopt
                             : readPlainFile(hostPath(std::string(kCoverDir)) / name, kJobFileMax);
    if (!text) return in.fail(JobError::MissingFile, "Deckblatt fehlt: " + job.coverPage);
    in.coverText = std::move(*text);
  }
  for (const std::string& attachment : job.attachments) {
    std::string name = plainFileName(attachment, kAttachmentDir, "");
    std::error_code ec;
    if (name.empty() || !fs::is_regular_file(hostPath(std::string(kAttachmentDir)) / name, ec))
      return in.fail(JobError::MissingFile, "Anlage fehlt: " + attachment);
    in.attachments.push_back(name);
  }
  if (!job.image.empty()) {
    auto host = hostFaxPath(job.image);
    if (!host || existingPages(*host).empty())
      return in.fail(JobError::MissingFile, "Fax fehlt: " + job.image);
    // The owner of the job must be able to see the fax; otherwise a job file could send any stored
    // fax by naming it.
    if (!imageVisible(job.image, in.owner))
      return in.fail(JobError::NotPermitted, "Kein Zugriff auf das Fax " + job.image);
  }
  in.notBefore = sendMoment(job, in.now);
  return true;
}

// Users with the console right see every fax. Others see one only if an undeleted journal row of
// the queried kinds names the file and belongs to them or to one of their groups. File names are
// compared without regard to case.
bool JobEngine::imageVisible(const std::string& faxFile, uint32_t user) {
  if (directory_.rights(user) & api::kRightConsole) return true;
  std::vector<uint32_t> owners = directory_.groupsOf(user);
  owners.push_back(user);
  auto st =
      store_.prepare("SELECT kind, number FROM fax_journal WHERE kind IN (10, 11) AND deleted = 0");
  // The keys are read out completely before journals_.find() runs its own lookups on the same
  // store.
  std::vector<std::pair<uint16_t, uint32_t>> rows;
  while (st.step())
    rows.emplace_back(static_cast<uint16_t>(st.columnInt(0)),
                      static_cast<uint32_t>(st.columnInt(1)));
  for (auto [kind, number] : rows) {
    auto row = journals_.find(kind, number);
    if (row && upper(row->entry.faxFile()) == upper(faxFile) &&
        std::find(owners.begin(), owners.end(), row->owner) != owners.end())
      return true;
  }
  return false;
}

// Gives the earliest moment the job may be sent, never before `now`. A fixed send time wins over
// the cheap-rate window; with neither, the job may go at once. All times are local, and tm_isdst =
// -1 leaves it to mktime() to find out whether summer time applies.
int64_t JobEngine::sendMoment(const JobFile& job, int64_t now) const {
  auto t = static_cast<std::time_t>(now);
  std::tm local{};
  localtime_r(&t, &local);
  if (job.sendTime) {
    std::tm at{};
    at.tm_mday = job.sendTime->day;
    at.tm_mon = job.sendTime->month - 1;
    at.tm_year = job.sendTime->year - 1900;
    at.tm_hour = job.sendTime->hour;
    at.tm_min = job.sendTime->minute;
    at.tm_isdst = -1;
    // A send time already past becomes `now`.
    return std::max<int64_t>(now, std::mktime(&at));
  }
  if (!job.costOptimised) return now;
  int minute = local.tm_hour * 60 + local.tm_min;
  int start = settings_.cheapStart, end = settings_.cheapEnd;
  // Both limits are minutes since midnight, and a start later than the end means a window across
  // midnight. With 1080 to 480 (18:00 to 08:00), 23:00 is 1380 and inside, while 12:00 is 720,
  // neither >= 1080 nor < 480, so the job waits for 18:00.
  bool inside =
      start <= end ? (minute >= start && minute < end) : (minute >= start || minute < end);
  if (inside) return now;
  std::tm at = local;
  at.tm_hour = start / 60;
  at.tm_min = start % 60;
  at.tm_sec = 0;
  at.tm_isdst = -1;
  int64_t moment = std::mktime(&at);
  // Today's start is over, as with a window from 01:00 to 05:00 at noon, so the next one is
  // tomorrow. mktime() carries a day past the end of the month into the next month.
  if (moment <= now) {
    at.tm_mday += 1;
    moment = std::mktime(&at);
  }
  return moment;
}

// An image job reuses the stored pages and writes nothing. Otherwise the body is rendered once,
// and a new fax file is written for all recipients together or, with a cover page, for each of
// them, since the cover carries the recipient's name and number.
bool JobEngine::renderPages(Intake& in) {
  if (!in.job.image.empty()) {
    auto host = hostFaxPath(in.job.image);
    in.faxes.push_back({in.job.image, static_cast<uint16_t>(existingPages(*host).size())});
    return true;
  }
  std::vector<PageBitmap> body = renderText(in.job.body);
  std::string sender = directory_.objectName(in.owner).value_or("");
  size_t faxes = in.coverText.empty() ? 1 : in.recipients.size();
  for (size_t i = 0; i < faxes; ++i) {
    std::vector<PageBitmap> pages;
    if (!in.coverText.empty()) {
      std::map<std::string, std::string> fields = {{"NUMMER", in.recipients[i].number},
                                                   {"NAME", in.recipients[i].name},
                                                   {"ABSENDER", sender},
                                                   {"DATUM", faxapi::journalTime(in.now)},
                                                   {"REF", in.job.reference},
                                                   {"SEITEN", ""}};
      // The cover shows the total page count, which includes the cover itself, so it is laid out
      // twice: first only to count its pages, then with the sum. One cover page and two body pages
      // give 3.
      size_t coverPages = renderText(coverPageLines(in.coverText, fields)).size();
      fields["SEITEN"] = std::to_string(coverPages + body.size());
      pages = renderText(coverPageLines(in.coverText, fields));
    }
    pages.insert(pages.end(), body.begin(), body.end());
    if (pages.size() > 999) return in.fail(JobError::LineTooLong, "Fax mit mehr als 999 Seiten");
    // A name is drawn only after the page limit is checked, so a fax that is too long uses none
    // up.
    std::string name = nextFaxName(store_);
    std::string relative = std::string(kSentImageDir) + "\\" + name;
    if (!writePages(hostPath(relative), pages, settings_.csid, in.now))
      return in.fail(JobError::Unreadable, "Faxseiten nicht schreibbar");
    in.faxes.push_back({volumeForm(relative), static_cast<uint16_t>(pages.size())});
  }
  return true;
}

// Writes a journal entry and a queue row per recipient, the intake mark and the release of the
// reservation in one transaction: either all recipients get a job or none does.
void JobEngine::acceptJob(Intake& in) {
  std::string attachments;
  for (const std::string& a : in.attachments) attachments += a + "\n";
  bool full = false;
  {
    server::Transaction tx(store_);
    for (size_t i = 0; i < in.recipients.size(); ++i) {
      // With one shared fax the index stays 0 for all; with a cover page there are as many faxes
      // as recipients, and i picks the matching one.
      const Intake::Fax& fax = in.faxes[std::min(i, in.faxes.size() - 1)];
      const Recipient& to = in.recipients[i];
      std::string reference = in.job.reference.empty() ? to.name : in.job.reference;
      faxapi::JournalRow row;
      row.kind = api::kJobList;
      row.owner = in.owner;
      row.final = false;
      row.created = in.now;
      row.entry.setOwner(in.owner);
      row.entry.setNumber(to.number);
      row.entry.setPages(fax.pages);
      row.entry.setFaxFile(fax.faxFile);
      row.entry.setReference(reference);
      if (in.notBefore > in.now) row.entry.setFlags(api::kJobScheduled);
      uint32_t number = insertJournal(store_, row);
      if (number == 0) {
        full = true;
        break;
      }
      // The journal entry's number is also the job's number, which is how start() finds the entry
      // again from the queue row.
      QueuedJob q;
      q.job = number;
      q.owner = in.owner;
      q.number = to.number;
      q.reference = reference;
      q.faxFile = fax.faxFile;
      q.pages = fax.pages;
      q.notBefore = in.notBefore;
      q.redial = in.job.redial;
      q.notify = in.job.notification;
      q.attachments = attachments;
      insertQueued(store_, q);
    }
    // When the list is full, the block is left without a commit, which drops the entries already
    // made for earlier recipients. refuseJob() must come after the block because it opens a
    // transaction of its own.
    if (!full) {
      auto mark = store_.prepare(
          "INSERT INTO jobs_intake (name, taken, jobs, error) VALUES (?1, ?2, ?3, '')");
      mark.bind(1, in.name).bind(2, in.now).bind(3, static_cast<int64_t>(in.recipients.size()));
      mark.run();
      auto release = store_.prepare("DELETE FROM fax_reservations WHERE name = ?1");
      release.bind(1, in.name);
      release.run();
      tx.commit();
    }
  }
  if (full) {
    in.fail(JobError::TooManyRecipients, "Auftragsliste voll");
    return refuseJob(in);
  }
  // Moved only after the commit; a stop in between leaves the file in the spool, where the intake
  // mark catches it.
  moveOut(in.name, false);
  log("job file " + in.name + ": " + std::to_string(in.recipients.size()) + " job(s)");
}

// Records the failure as a finished, faulty entry in the send journal, so that the owner finds the
// reason there. It also has to work for a file that was never parsed or has no owner.
void JobEngine::refuseJob(Intake& in) {
  faxapi::JournalRow row;
  row.kind = api::kSendJournal;
  row.owner = in.owner;
  row.faulty = true;
  row.final = true;
  row.created = in.now;
  row.entry.setOwner(in.owner);
  // Without recipients in the job file, which includes jobs with a broadcast list, the file name
  // stands in the number field.
  row.entry.setNumber(in.job.recipients.empty() ? in.name : in.job.recipients[0].number);
  row.entry.setReference(in.message);
  row.entry.setErrorClass(kJobFileErrorClass);
  row.entry.setErrorNumber(static_cast<uint16_t>(in.error));
  server::Transaction tx(store_);
  insertJournal(store_, row);
  auto mark = store_.prepare(
      "INSERT OR REPLACE INTO jobs_intake (name, taken, jobs, error) VALUES (?1, ?2, 0, ?3)");
  mark.bind(1, in.name).bind(2, in.now).bind(3, in.message);
  mark.run();
  auto release = store_.prepare("DELETE FROM fax_reservations WHERE name = ?1");
  release.bind(1, in.name);
  release.run();
  tx.commit();
  moveOut(in.name, true);
  log("job file " + in.name + " refused: " + cp437ToUtf8(in.message));
  notify(in.owner, "Fax-Auftrag fehlerhaft: " + in.message);
}

// The file has to leave the spool whatever happens, or each scan would come across it again; if it
// cannot be renamed it is deleted. A file of the same name in the target directory is replaced.
void JobEngine::moveOut(const std::string& name, bool faulty) {
  fs::path target = hostPath(std::string(faulty ? kFaultyDir : kTakenDir)) / name;
  std::error_code ec;
  fs::rename(spoolDir() / name, target, ec);
  if (ec) {
    fs::remove(spoolDir() / name, ec);
    log("job file " + name + " could not be moved out of the spool; removed");
  }
}

}  // namespace lx::jobs
