// The job engine: takes job files from the spool into the job list, renders their pages,
// sends them on the virtual lines by the dial plan, records every outcome in the send
// journal, delivers faxes to this server's own numbers into the receive journal, runs
// the printer filters that users request and tells users of their faxes by broadcast
// message. It runs on the server's thread: the server calls takeJobFile() for every job
// file closed in the spool (or scanSpool()) and tick() regularly; the clock is injected.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/faxapi/directory.h"
#include "server/faxapi/journal_store.h"
#include "server/faxapi/service_store.h"
#include "server/jobs/dial_plan.h"
#include "server/jobs/job_file.h"
#include "server/jobs/job_settings.h"
#include "server/jobs/job_tables.h"
#include "server/jobs/psf_font.h"
#include "server/jobs/text_pages.h"
#include "server/store/store.h"

namespace lx::jobs {

// How long a reserved job file may stay empty before it counts as given up (seconds).
inline constexpr int64_t kReservationLifetime = 24 * 3600;

// Error class of a job file that could not be used; its number is the JobError.
inline constexpr uint8_t kJobFileErrorClass = 9;

// The printer filters the engine carries out, by the name under which the filter list
// (fax_filters) offers them.
inline constexpr std::string_view kPdfFilter = "PDF";
inline constexpr std::string_view kPcxFilter = "PCX";

struct EngineConfig {
  std::string serverName;           // prefix of the volume paths in journal entries
  std::filesystem::path sysVolume;  // host directory of volume SYS:
};

struct EngineHooks {
  std::function<int64_t()> now;  // seconds since 1970
  // A broadcast message (CP437, at most 55 characters) to the user's stations.
  std::function<void(uint32_t user, const std::string& text)> notify;
  std::function<void(const std::string& line)> log;
};

// An attachment of a received fax: its name and the file it is copied from.
struct IncomingAttachment {
  std::string name;  // DOS name shown in the attachment list
  std::filesystem::path source;
  std::string description;
};

// A fax that arrives on a line.
struct IncomingFax {
  std::string csid;    // the remote station's identification
  std::string number;  // the sender's number, when known
  std::string reference;
  uint8_t line = 1;
  std::vector<std::filesystem::path> pageFiles;  // existing page files, or ...
  std::vector<PageBitmap> pages;                 // ... pages to write
  std::vector<IncomingAttachment> attachments;
  std::optional<uint32_t> owner;  // an extension's user or group; else the rules decide
};

class JobEngine {
 public:
  JobEngine(server::Store& store, faxapi::Directory& directory, EngineConfig config,
            EngineHooks hooks);
  ~JobEngine();

  // Loads settings and font, makes the directories and puts jobs that were on a line
  // when the server stopped back into waiting. "" or an error (the font missing, say).
  std::string start();

  // Takes one file of the spool (a name of the spool directory).
  void takeJobFile(const std::string& name);
  // Takes every file of the spool (at start, and when events were lost).
  void scanSpool();
  // Reads the settings anew, completes calls whose time is over, starts waiting jobs on
  // free lines, runs print requests.
  void tick();
  // The next moment something is due (a call ends or a job may go); 0 when nothing waits.
  int64_t nextDue();

  // Delivers a received fax into the receive journal; its entry number or 0 with `error`.
  uint32_t receive(const IncomingFax& fax, std::string& error);

  const JobSettings& settings() const { return settings_; }
  std::filesystem::path spoolDir() const;
  // The host file of a fax file name held in a journal entry, when it names one of the
  // service's fax directories.
  std::optional<std::filesystem::path> hostFaxPath(const std::string& faxFile) const;
  std::vector<PageBitmap> renderText(const std::vector<std::string>& lines) const;

 private:
  struct Intake;
  void acceptJob(Intake& in);
  void refuseJob(Intake& in);
  bool resolve(Intake& in);
  bool renderPages(Intake& in);
  bool imageVisible(const std::string& faxFile, uint32_t user);
  int64_t sendMoment(const JobFile& job, int64_t now) const;
  void moveOut(const std::string& name, bool faulty);

  void startCall(QueuedJob job, uint8_t line);
  void completeCall(QueuedJob job);
  void recordOutcome(QueuedJob& job, const faxapi::JournalRow& jobRow, DialOutcome outcome,
                     std::string& message);
  uint32_t deliverLoopback(const QueuedJob& job, const std::string& extension, std::string& error);
  void archive(const QueuedJob& job);
  void adoptJobs();
  void runPrintRequests();

  std::string volumeForm(const std::string& relative) const;
  std::filesystem::path hostPath(const std::string& relative) const;
  void notify(uint32_t user, const std::string& text);
  void log(const std::string& line);

  server::Store& store_;
  faxapi::Directory& directory_;
  EngineConfig config_;
  EngineHooks hooks_;
  JobSettings settings_;
  std::optional<PsfFont> font_;
  faxapi::JournalStore journals_;
  faxapi::ServiceStore service_;
};

// Volume-relative directories of the job path (backslashes, below SYS:).
inline constexpr std::string_view kSpoolDir = "LUMAREX\\OUT\\API";
inline constexpr std::string_view kSentImageDir = "LUMAREX\\OUT\\IMG";
inline constexpr std::string_view kReceivedImageDir = "LUMAREX\\IN\\IMG";
inline constexpr std::string_view kTakenDir = "LUMAREX\\OUT\\DONE";
inline constexpr std::string_view kFaultyDir = "LUMAREX\\OUT\\FAULTY";
inline constexpr std::string_view kArchiveDir = "LUMAREX\\OUT\\ARCHIVE";
inline constexpr std::string_view kPrintDir = "LUMAREX\\OUT\\PRINT";
inline constexpr std::string_view kBroadcastDir = "LUMAREX\\RESOURCE\\DATA";
inline constexpr std::string_view kCoverDir = "LUMAREX\\RESOURCE\\COVER";
inline constexpr std::string_view kAttachmentDir = "LUMAREX\\RESOURCE\\APPEND";

}  // namespace lx::jobs
