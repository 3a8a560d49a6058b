// The resource files a job names, on arbitrary bytes: a broadcast list gives recipients
// with dial numbers within the job limit, or an error text; a cover page gives its lines after
// the title with every field filled in, each cut to the body line limit.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "server/jobs/resource_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lx::jobs;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  BroadcastParse list = parseBroadcastList(text);
  // A list with an error is not used, whatever it collected before the error.
  if (list.error.empty() && list.recipients.empty()) std::abort();
  if (list.recipients.size() > kRecipientsMax) std::abort();
  for (const Recipient& r : list.recipients)
    if (!isDialNumber(r.number)) std::abort();

  // Values that hold field marks themselves must not be expanded again.
  const std::map<std::string, std::string> fields = {
      {"NUMMER", "@NUMMER@@NAME@"}, {"NAME", "@NAME@"}, {"ABSENDER", ""},
      {"DATUM", "20.12.2026"},      {"SEITEN", "3"},    {"REF", std::string(300, 'R')}};
  for (const std::string& line : coverPageLines(text, fields))
    if (line.size() > kBodyLineMax) std::abort();
  return 0;
}
