/*
 * Turns the text of the installation index files into entries, headers and lists. The readers load
 * a file through ReadIndexText and hand the text to the parsers, which touch no files. Lines are
 * cut at line ends first and then taken apart, either word by word from a moving position or at
 * the first "@". Malformed numbers become 0 and lines that are no entries are left out, so a bad
 * line does not stop the rest.
 */
#include "install/index_files.h"

#include <algorithm>
#include <charconv>

#include "shared/streams.h"
#include "shared/strings.h"

namespace lx::install {
namespace {

constexpr char kCtrlZ = '\x1A';

// Skips the space character alone; a tab counts as part of a word.
size_t skipBlanks(std::string_view s, size_t at) {
  while (at < s.size() && s[at] == ' ') ++at;
  return at;
}

// The word starting at `at` (up to the next blank); `at` moves past it.
std::string_view takeWord(std::string_view s, size_t& at) {
  at = skipBlanks(s, at);
  size_t end = s.find(' ', at);
  if (end == std::string_view::npos) end = s.size();
  std::string_view word = s.substr(at, end - at);
  at = end;
  return word;
}

// A decimal number as the word at `at`; 0 when it is none or too large.
std::uint32_t takeNumber(std::string_view s, size_t& at) {
  std::string_view word = takeWord(s, at);
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be digits: "12" gives 12, while "12x" and 5000000000 both give 0.
  return ec == std::errc() && end == word.data() + word.size() ? value : 0;
}

// Letters may stand in any order and with other characters between them, but just capitals count.
Byte attributesOf(std::string_view options) {
  Byte a = 0;
  if (options.find('R') != std::string_view::npos) a |= kAttrReadOnly;
  if (options.find('H') != std::string_view::npos) a |= kAttrHidden;
  if (options.find('S') != std::string_view::npos) a |= kAttrSystem;
  if (options.find('A') != std::string_view::npos) a |= kAttrArchive;
  return a;
}

// Splits "name@field" at the first '@'.
std::optional<std::pair<std::string_view, std::string_view>> splitAt(std::string_view line) {
  // Later "@" characters stay in the second part: "a@b@c" gives "a" and "b@c".
  size_t at = line.find('@');
  if (at == std::string_view::npos) return std::nullopt;
  return std::make_pair(line.substr(0, at), line.substr(at + 1));
}

template <typename Entry, typename Parse>
std::vector<Entry> parseList(std::string_view text, Parse parse) {
  std::vector<std::string> lines = SplitIndexLines(text);
  // The limit applies before parsing, so blank lines and lines without "@" use up places as well.
  if (lines.size() > kMaxListLines) lines.resize(kMaxListLines);
  std::vector<Entry> entries;
  for (const std::string& line : lines)
    if (auto e = parse(line)) entries.push_back(*e);
  return entries;
}

}  // namespace

std::optional<Byte> CopyModeOf(char c) {
  switch (c) {
    case '!':
      return kModeAlways;
    case '+':
      return kModeAppend;
    case '?':
      return kModeAsk;
    case '&':
      return kModeOverwrite;
    case 'R':
      return kModeReplaceOld;
    case 'N':
      return kModeNew;
    case 'O':
      return kModeVersion;
    default:
      return std::nullopt;
  }
}

// The option field may start with one copy mode character, and what follows it is searched for
// attribute letters. Position matters for R: "RH" means replace mode with the hidden attribute,
// whereas "HR" has no mode and sets hidden and read-only.
std::optional<IndexFileEntry> ParseIndexEntry(std::string_view line, bool withTarget) {
  line = line.substr(0, std::min(line.size(), kIndexLineLength));
  size_t at = 0;
  std::string_view source = takeWord(line, at);
  if (source.empty()) return std::nullopt;
  IndexFileEntry e;
  e.source = UpperString(source);
  if (withTarget) e.target = takeWord(line, at);
  at = skipBlanks(line, at);
  if (at < line.size()) {
    if (auto mode = CopyModeOf(line[at])) {
      e.copyMode = *mode;
      // Steps over the mode character, or a mode R would also be taken as the read-only attribute.
      ++at;
    }
  }
  e.attributes = attributesOf(line.substr(at));
  return e;
}

IndexHeader ParseIndexHeader(std::string_view line3, std::string_view line4) {
  IndexHeader h;
  size_t at = 0;
  h.diskNumber = static_cast<Word>(std::min<std::uint32_t>(takeNumber(line3, at), 0xFFFF));
  h.passes = static_cast<Word>(std::min<std::uint32_t>(takeNumber(line3, at), 0xFFFF));
  at = 0;
  std::uint32_t kilobytes = takeNumber(line4, at);
  // The largest count that fits is 4194303 kilobytes; anything above gives the highest 32-bit
  // value instead of wrapping to a small total.
  h.totalBytes = kilobytes > 0xFFFFFFFFu / 1024 ? 0xFFFFFFFFu : kilobytes * 1024;
  return h;
}

std::vector<std::string> SplitIndexLines(std::string_view text) {
  // Without a Ctrl-Z find returns npos, and min then keeps the whole text.
  text = text.substr(0, std::min(text.find(kCtrlZ), text.size()));
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Empty lines are kept, because header lines are addressed by their position.
    lines.emplace_back(line.substr(0, std::min(line.size(), kIndexLineLength)));
    at = end;
    // Takes CR LF as one line end. "A", CR LF, CR LF, "B" gives "A", an empty line and "B"; a line
    // end at the very end adds no further line.
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
  }
  return lines;
}

std::optional<DriverEntry> ParseDriverLine(std::string_view line) {
  auto parts = splitAt(line);
  if (!parts) return std::nullopt;
  return DriverEntry{Str<40>(parts->first), Str<10>(parts->second)};
}

std::optional<AioEntry> ParseAioLine(std::string_view line) {
  auto parts = splitAt(line);
  if (!parts) return std::nullopt;
  return AioEntry{Str<40>(parts->first), Str<40>(parts->second)};
}

std::vector<DriverEntry> ParseDriverList(std::string_view text) {
  return parseList<DriverEntry>(text, ParseDriverLine);
}

std::vector<AioEntry> ParseAioList(std::string_view text) {
  return parseList<AioEntry>(text, ParseAioLine);
}

std::optional<Byte> ParseFormatInf(std::string_view content) {
  if (content.empty() || content[0] < '0' || content[0] > '9') return std::nullopt;
  return static_cast<Byte>(content[0] - '0');
}

std::optional<std::string> ReadIndexText(std::string_view path) {
  uint16_t handle = 0;
  if (DateiOeffnen(path, ROFM, handle) != 0) return std::nullopt;
  std::string text;
  char block[1024];
  uint16_t got = 0;
  uint16_t error = 0;
  // The size is tested before the read, so reaching the limit leaves error at 0 and counts as
  // success. A read error discards the text read so far.
  while (text.size() < kMaxIndexFile &&
         (error = DateiLesen(handle, block, sizeof block, got)) == 0 && got > 0)
    text.append(block, got);
  DateiSchliessen(handle);
  if (error != 0) return std::nullopt;
  // Short reads can make the last block cross the limit, so the excess is cut off.
  if (text.size() > kMaxIndexFile) text.resize(kMaxIndexFile);
  return text;
}

std::optional<std::vector<DriverEntry>> ReadDriverList(std::string_view path) {
  auto text = ReadIndexText(path);
  if (!text) return std::nullopt;
  return ParseDriverList(*text);
}

std::optional<std::vector<AioEntry>> ReadAioList(std::string_view path) {
  auto text = ReadIndexText(path);
  if (!text) return std::nullopt;
  return ParseAioList(*text);
}

std::optional<Byte> ReadFormatInf(std::string_view path) {
  auto text = ReadIndexText(path);
  if (!text) return std::nullopt;
  return ParseFormatInf(*text);
}

}  // namespace lx::install
