/*
 * Converts the stored setting texts to typed values and checks new ones before they are written.
 * Loading and storing share apply, so a value that was accepted for storing is also accepted when
 * read back. Loading starts from the defaults and overwrites only the fields whose entry exists
 * and is well formed.
 */
#include "server/jobs/job_settings.h"

#include <charconv>
#include <optional>

#include "server/core/accounts.h"

namespace lx::jobs {
namespace {

// The whole text must be a number in the range: "", "12x", " 5" and "+5" all give nothing, as does
// a value too large for int.
std::optional<int> number(const std::string& text, int min, int max) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
    return std::nullopt;
  return v;
}

// "hh:mm" as minutes after midnight.
std::optional<int> clockTime(const std::string& text) {
  // Both parts need two digits: "07:30" gives 7 * 60 + 30 = 450, while "7:30" is refused.
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  auto h = number(text.substr(0, 2), 0, 23);
  auto m = number(text.substr(3), 0, 59);
  if (!h || !m) return std::nullopt;
  return *h * 60 + *m;
}

// Splits at commas and trims blanks, so "*0000, *1111," gives two patterns. An empty text gives an
// empty list, which replaces the default patterns.
std::vector<std::string> patterns(const std::string& text) {
  std::vector<std::string> list;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    while (!item.empty() && item.front() == ' ') item.erase(0, 1);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    if (!item.empty()) list.push_back(item);
    start = end + 1;
  }
  return list;
}

// Applies one setting; false for an unknown name or a malformed value.
bool apply(JobSettings& s, const std::string& name, const std::string& value) {
  struct Range {
    const char* name;
    int JobSettings::*field;
    int min, max;
  };
  static const Range kNumbers[] = {
      {"lines", &JobSettings::lines, 1, 64},
      {"dial_seconds", &JobSettings::dialSeconds, 0, 600},
      {"page_seconds", &JobSettings::pageSeconds, 0, 3600},
      {"redial_count", &JobSettings::redialCount, 0, 20},
      {"redial_interval", &JobSettings::redialInterval, 0, 86400},
      {"tariff", &JobSettings::tariff, 0, 10000},
      {"baud_rate", &JobSettings::baudRate, 300, 33600},
  };
  for (const Range& r : kNumbers) {
    if (name != r.name) continue;
    auto v = number(value, r.min, r.max);
    // Written only when valid, so a malformed entry leaves the default in place.
    if (v) s.*r.field = *v;
    return v.has_value();
  }
  if (name == "cheap_start" || name == "cheap_end") {
    auto v = clockTime(value);
    if (v) (name == "cheap_start" ? s.cheapStart : s.cheapEnd) = *v;
    return v.has_value();
  }
  if (name == "csid")
    s.csid = value.substr(0, 30);
  else if (name == "own_number")
    s.ownNumber = value;
  else if (name == "busy")
    s.busy = patterns(value);
  else if (name == "no_answer")
    s.noAnswer = patterns(value);
  else if (name == "line_error")
    s.lineError = patterns(value);
  else if (name == "font")
    s.font = value;
  else
    return false;
  return true;
}

// Loading asks for these names only. A setting added to apply must be added here too, or it is
// stored but never read.
constexpr const char* kNames[] = {"lines",           "dial_seconds", "page_seconds", "redial_count",
                                  "redial_interval", "tariff",       "baud_rate",    "cheap_start",
                                  "cheap_end",       "csid",         "own_number",   "busy",
                                  "no_answer",       "line_error",   "font"};

}  // namespace

JobSettings loadJobSettings(server::Store& store) {
  JobSettings s;
  for (const char* name : kNames)
    if (auto value = server::readSetting(store, std::string("jobs.") + name))
      apply(s, name, *value);
  return s;
}

bool storeJobSetting(server::Store& store, const std::string& name, const std::string& value) {
  // The probe only tests the value and is then dropped. The text is stored as given, so a long
  // csid is cut at loading, not here.
  JobSettings probe;
  if (!apply(probe, name, value)) return false;
  server::writeSetting(store, "jobs." + name, value);
  return true;
}

}  // namespace lx::jobs
