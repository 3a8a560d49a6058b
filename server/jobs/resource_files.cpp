/*
 * Parses two kinds of text resource, broadcast lists and cover pages. Both are split by textLines,
 * and in both the first line is not content and is passed over. A broadcast list becomes checked
 * recipients or an error naming the line; a cover page becomes lines with its @field@ marks filled
 * in.
 */
#include "server/jobs/resource_files.h"

#include "shared/cp437.h"

namespace lx::jobs {
namespace {

using namespace lx::literals;

// A line feed at the very end adds no empty line: "a\n" gives one line.
std::vector<std::string> textLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The character 1Ah ends the text, as in DOS files; what stands before it on the line is kept,
    // even when empty.
    if (size_t eof = line.find('\x1A'); eof != std::string::npos) {
      lines.push_back(line.substr(0, eof));
      break;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Strips blanks only; tabs stay.
std::string trimmed(std::string_view text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return "";
  size_t b = text.find_last_not_of(' ');
  return std::string(text.substr(a, b - a + 1));
}

}  // namespace

BroadcastParse parseBroadcastList(std::string_view text) {
  BroadcastParse result;
  std::vector<std::string> lines = textLines(text);
  // Starts at the second line, while the message uses i + 1 so that it counts from 1 in the whole
  // file.
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string line = trimmed(lines[i]);
    if (line.empty() || line[0] == ';') continue;
    size_t bar = line.find('|');
    // Only the first bar separates, so later ones stay in the second part. "12 | Shop" gives "12"
    // and "Shop"; without a bar the whole line is the number.
    Recipient r{trimmed(line.substr(0, bar)),
                bar == std::string::npos ? "" : trimmed(line.substr(bar + 1))};
    if (!isDialNumber(r.number)) {
      result.error = "Rundsendeliste Zeile " + std::to_string(i + 1) + ": falsche Nummer";
      return result;
    }
    // Checked before adding, so exactly kRecipientsMax entries are accepted and one more is an
    // error. Recipients read before an error stay in the result, so callers must look at the error
    // first.
    if (result.recipients.size() == kRecipientsMax) {
      result.error = std::string("Rundsendeliste mit zu vielen Empfängern"_cp);
      return result;
    }
    result.recipients.push_back(std::move(r));
  }
  if (result.recipients.empty()) result.error = std::string("Rundsendeliste ohne Empfänger"_cp);
  return result;
}

std::vector<std::string> coverPageLines(std::string_view text,
                                        const std::map<std::string, std::string>& fields) {
  std::vector<std::string> lines = textLines(text);
  if (!lines.empty()) lines.erase(lines.begin());
  for (std::string& line : lines) {
    for (const auto& [field, value] : fields) {
      std::string mark = "@" + field + "@";
      // The search goes on behind the inserted value, so a value that contains its own mark cannot
      // loop forever. Fields are filled in map order, so a mark of a later field inside an earlier
      // value is replaced too.
      for (size_t at = line.find(mark); at != std::string::npos;
           at = line.find(mark, at + value.size()))
        line.replace(at, mark.size(), value);
    }
    // Cut after the replacement, because values can lengthen the line.
    if (line.size() > kBodyLineMax) line.resize(kBodyLineMax);
  }
  return lines;
}

}  // namespace lx::jobs
