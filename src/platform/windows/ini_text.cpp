/*
 * Holds an INI file as a list of lines, so that comments, blank lines and order survive an edit.
 * The constructor splits the text, lookups find a section header and then a key between it and the
 * next header, and text() joins the lines again. Nothing is indexed: each call searches the lines
 * anew, so line numbers hold only until the next insertion or removal. Where a section or key
 * occurs twice, lookups use the first.
 */
#include "platform/windows/ini_text.h"

#include <algorithm>

namespace lx::win {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Only a to z are folded; other letters, such as umlauts, must match exactly.
char foldCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
  a = trim(a);
  b = trim(b);
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldCase(x) == foldCase(y); });
}

std::optional<std::string_view> sectionName(std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  size_t close = line.find(']');
  // A header without its closing bracket still counts, with the rest of the line as its name.
  return trim(close == std::string_view::npos ? line : line.substr(0, close));
}

std::optional<std::string_view> entryKey(std::string_view line) {
  std::string_view t = trim(line);
  // Comments and headers are ruled out first, since they may contain an equals sign too.
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return trim(line.substr(0, eq));
}

std::string entryValue(std::string_view line) {
  std::string_view v = trim(line.substr(line.find('=') + 1));
  // One matching pair of quotes is removed, so "a b" in quotes gives a b. The size test keeps a
  // lone quote from counting as both ends.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

IniText::IniText(std::string_view text) {
  // Ctrl+Z (1Ah) is the DOS end-of-file mark; it and what follows are dropped.
  size_t ctrlZ = text.find('\x1A');
  if (ctrlZ != std::string_view::npos) text = text.substr(0, ctrlZ);
  bool firstEnd = true;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines_.emplace_back(text.substr(pos));
      break;
    }
    lines_.emplace_back(text.substr(pos, end - pos));
    size_t next = end + 1;
    // CR LF is one line end, while a CR or LF alone also ends a line.
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    // The first line end found becomes the one text() writes after every line, so mixed line ends
    // come out uniform.
    if (firstEnd) lineEnd_ = std::string(text.substr(end, next - end));
    firstEnd = false;
    pos = next;
  }
}

size_t IniText::findSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = sectionName(lines_[i]);
    if (name && sameName(*name, section)) return i;
  }
  return npos;
}

// Gives the index after the section's last line: the next header, or the line count for the last
// section.
size_t IniText::sectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && !sectionName(lines_[i])) ++i;
  return i;
}

size_t IniText::findKey(size_t header, std::string_view key) const {
  for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
    auto k = entryKey(lines_[i]);
    if (k && sameName(*k, key)) return i;
  }
  return npos;
}

bool IniText::hasSection(std::string_view section) const {
  return findSection(section) != npos;
}

std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const {
  size_t header = findSection(section);
  if (header == npos) return std::nullopt;
  size_t line = findKey(header, key);
  if (line == npos) return std::nullopt;
  return entryValue(lines_[line]);
}

std::optional<std::vector<std::string>> IniText::keys(std::string_view section) const {
  size_t header = findSection(section);
  if (header == npos) return std::nullopt;
  std::vector<std::string> out;
  for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
    auto k = entryKey(lines_[i]);
    if (!k) continue;
    // A repeated key is listed once, in the spelling of its first occurrence, which is the one
    // value() reads.
    bool seen = std::any_of(out.begin(), out.end(), [&](const std::string& s) { return sameName(s, *k); });
    if (!seen) out.emplace_back(*k);
  }
  return out;
}

void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  size_t header = findSection(section);
  if (header == npos) {
    // A blank line sets the new section off, unless the text is empty or already ends with one.
    if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(line));
    return;
  }
  size_t existing = findKey(header, key);
  if (existing != npos) {
    // The whole line is replaced, so the key takes the caller's spelling and the spaces around the
    // old equals sign go.
    lines_[existing] = std::move(line);
    return;
  }
  // After the last line of the section that is not blank, so that the blank line before
  // the next section stays where it was.
  size_t at = sectionEnd(header);
  while (at > header + 1 && trim(lines_[at - 1]).empty()) --at;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniText::removeKey(std::string_view section, std::string_view key) {
  size_t header = findSection(section);
  if (header == npos) return;
  // The key is searched again after each removal because the following lines move up; this also
  // removes its duplicates.
  for (size_t line = findKey(header, key); line != npos; line = findKey(header, key))
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
}

void IniText::removeSection(std::string_view section) {
  // Each pass removes a header with its lines up to the next one, comments included, until no
  // section of that name is left.
  for (size_t header = findSection(section); header != npos; header = findSection(section))
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
               lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(header)));
}

std::string IniText::text() const {
  std::string out;
  // The last line gets a line end too, even if the text read had none there.
  for (const std::string& line : lines_) out += line + lineEnd_;
  return out;
}

}  // namespace lx::win
