// The dial plan of the virtual lines: what becomes of a call to a number. A number of
// this server (the own number, optionally followed by an extension) is delivered back as
// a received fax; numbers matching the configured patterns fail as busy, without answer
// or with a line error; every other number is reached.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/jobs/job_settings.h"

namespace lx::jobs {

enum class DialResult : uint8_t {
  Reached = 0,
  OwnServer = 1,
  Busy = 2,
  NoAnswer = 3,
  LineError = 4
};

struct DialOutcome {
  DialResult result = DialResult::Reached;
  std::string extension;  // for OwnServer: the digits after the own number
};

// Error class and number written into the journal for a failed call.
struct CallError {
  uint8_t errorClass;
  uint16_t errorNumber;
  std::string_view text;  // CP437, short, for the notification
};

// The digits of a number, with a leading "+" kept; blanks, "-", "/", "(", ")" and "."
// dropped.
std::string normalNumber(std::string_view number);
// "*" stands for any digits, "?" for one; the pattern is normalised like the number.
bool matchesPattern(std::string_view number, std::string_view pattern);

DialOutcome dial(const JobSettings& settings, std::string_view number);
// The journal's error for a failed call (Busy, NoAnswer, LineError).
CallError callError(DialResult result);

}  // namespace lx::jobs
