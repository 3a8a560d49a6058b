// The job file that a workstation leaves in the spool: "@@" header lines naming the
// recipients and the send options, in a fixed order, then the body text (CP437, CR LF)
// or an "IMAGE " line naming an existing fax. Parsing checks the whole format and gives
// one clear error text for the first fault; names are only checked for their form here
// (the engine resolves them inside their directories).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx::jobs {

inline constexpr size_t kJobFileMax = 1 << 20;   // bytes
inline constexpr size_t kHeaderContentMax = 80;  // between the "@@" marks
inline constexpr size_t kBodyLineMax = 255;      // bytes of one body line
inline constexpr size_t kRecipientsMax = 1000;   // per job, broadcast lists included
inline constexpr size_t kNumberMax = 40;
inline constexpr size_t kListNumberWidth = 30;  // "NUMMERNLISTE " number field

struct Recipient {
  std::string number;
  std::string name;
};

// A send moment from a "TERMIN " line, local time.
struct SendTime {
  int day = 1, month = 1, year = 2000, hour = 0, minute = 0;
};

struct JobFile {
  std::vector<Recipient> recipients;     // "NUMMER " or "NUMMERNLISTE " lines
  std::string broadcastList;             // "RND ": replaces the recipient lines
  std::string reference;                 // "REF "
  bool redial = true;                    // cleared by "WIEDERHOLUNG 0"
  bool costOptimised = false;            // "OPTIMIERT"
  std::optional<SendTime> sendTime;      // "TERMIN "
  uint8_t notification = 0;              // "MELDUNG ": 0 none, 1 always, 2 at completion
  std::vector<std::string> attachments;  // "ANLAGE "
  std::string coverPage;                 // "CVP "
  std::string image;                     // "IMAGE ": the body is an existing fax
  std::vector<std::string> body;         // lines without CR LF
};

// Error numbers of a job file that cannot be used (error class kJobFileErrorClass).
enum class JobError : uint16_t {
  None = 0,
  TooLarge = 1,
  NoHeader = 2,
  BadFraming = 3,
  LineTooLong = 4,
  BinaryData = 5,
  UnknownKeyword = 6,
  BadOrder = 7,
  NoRecipient = 8,
  BadNumber = 9,
  TooManyRecipients = 10,
  BadTime = 11,
  BadNotification = 12,
  BadName = 13,
  NoBody = 14,
  Empty = 15,
  // Faults found while resolving a parsed job (engine).
  MissingFile = 20,
  NotPermitted = 21,
  NoReservation = 22,
  Unreadable = 23,
};

struct JobParse {
  std::optional<JobFile> job;
  JobError error = JobError::None;
  std::string message;  // CP437 text for the journal and the log
};

JobParse parseJobFile(std::string_view bytes);

// A number with the characters that people type around digits; digits, blanks and
// "+-/()." only, at most kNumberMax.
bool isDialNumber(std::string_view number);
// The form of a file name in a job line: an 8.3 DOS name with extension `ext` (or any
// extension when empty), optionally behind a path whose last directories are `dir`
// (backslashes, for example "LUMAREX\RESOURCE\COVER"; empty: any path). Gives the upper-case base
// name, or "" when the name is not of that form or climbs out with "..".
std::string plainFileName(std::string_view name, std::string_view dir, std::string_view ext);

}  // namespace lx::jobs
