/*
 * Reads and edits profile files through IniText and keeps nothing between calls. The public
 * functions choose the path, while getString and writeString load the file and do the work, and
 * the copy helpers apply the buffer rules. The variants that return a string run the same calls on
 * a temporary buffer of the given size, so their results are cut just as a caller's own buffer
 * would be.
 */
#include "platform/windows/profile.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/windows/ansi.h"
#include "platform/windows/dos_file.h"
#include "platform/windows/ini_text.h"
#include "platform/windows/windows_system.h"

namespace lx::win {

namespace {

// The DOS path of a profile file the program names in ANSI.
std::string profilePath(std::string_view file) {
  std::string f = ansiToCp437(file);
  // A backslash or colon anywhere keeps the name as given, so "SUB\X.INI" is not moved into the
  // Windows directory, while "X.INI" is.
  bool qualified = f.find('\\') != std::string::npos || f.find(':') != std::string::npos;
  return qualified ? f : WindowsDosDirectory() + "\\" + f;
}

std::string readFile(const std::string& path) {
  // A file that cannot be read counts as empty, so lookups end in the default.
  return ReadDosFile(path).value_or(std::string());
}

bool hasLineEnd(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

bool storable(std::string_view section, std::optional<std::string_view> key,
              std::optional<std::string_view> value) {
  // Refuses names that would not read back as written: a line end would start a new line and a "]"
  // would close the header early.
  if (section.empty() || hasLineEnd(section) || section.find(']') != std::string_view::npos)
    return false;
  // A leading ";" would turn the entry into a comment, and an "=" would end the key too soon.
  if (key && (key->empty() || hasLineEnd(*key) || key->find('=') != std::string_view::npos ||
              key->front() == ';' || key->front() == '['))
    return false;
  return !value || !hasLineEnd(*value);
}

int copyValue(std::string_view v, std::span<char> buf) {
  if (buf.empty()) return 0;
  // One byte is kept for the zero: ten bytes into a buffer of 4 copy three and return 3.
  size_t n = std::min(v.size(), buf.size() - 1);
  std::memcpy(buf.data(), v.data(), n);
  buf[n] = 0;
  return static_cast<int>(n);
}

int copyKeyList(const std::vector<std::string>& keys, std::span<char> buf) {
  if (buf.empty()) return 0;
  // With one byte, buf.size() - 2 below would wrap round to a huge count.
  if (buf.size() == 1) {
    buf[0] = 0;
    return 0;
  }
  std::string list;
  for (const std::string& k : keys) list += k + '\0';
  // Keys A and BC make five bytes with their zeros and need 6 with the last one. A buffer of 6
  // returns 5; a buffer of 5 is cut to A, zero, B and two zeros, and returns 3.
  if (list.size() + 1 <= buf.size()) {
    std::memcpy(buf.data(), list.data(), list.size());
    buf[list.size()] = 0;
    return static_cast<int>(list.size());
  }
  size_t n = buf.size() - 2;
  std::memcpy(buf.data(), list.data(), n);
  buf[n] = 0;
  buf[n + 1] = 0;
  return static_cast<int>(n);
}

int getString(const std::string& path, std::string_view section,
              std::optional<std::string_view> key, std::string_view deflt, std::span<char> buf) {
  IniText ini(readFile(path));
  if (!key) {
    auto keys = ini.keys(section);
    // A section that exists without keys gives an empty list; the default is for an absent
    // section.
    return keys ? copyKeyList(*keys, buf) : copyValue(deflt, buf);
  }
  auto v = ini.value(section, *key);
  return copyValue(v ? std::string_view(*v) : deflt, buf);
}

bool writeString(const std::string& path, std::string_view section,
                 std::optional<std::string_view> key, std::optional<std::string_view> value) {
  if (!storable(section, key, value)) return false;
  auto read = ReadDosFile(path);
  if (!read && DosFileExists(path)) return false;  // an unreadable file is not rewritten
  std::string before = read.value_or(std::string());
  IniText ini(before);
  // A missing key decides first, so any value passed with it is ignored and the whole section
  // goes.
  if (!key)
    ini.removeSection(section);
  else if (!value)
    ini.removeKey(section, *key);
  else
    ini.set(section, *key, *value);
  std::string after = ini.text();
  // Both sides pass through IniText because text() can unify mixed line ends, which alone should
  // not cause a write. An edit without effect succeeds without writing, so deleting from a missing
  // file does not create it.
  return after == IniText(before).text() || WriteDosFile(path, after);
}

std::string bufferString(int size, const std::function<int(std::span<char>)>& get) {
  // A negative size would become a huge one in the cast below.
  if (size <= 0) return {};
  std::vector<char> buf(static_cast<size_t>(size));
  int n = get(buf);
  // n leaves out the closing zero and bounds the search, which stops earlier at a zero inside the
  // value.
  return std::string(buf.data(), strnlen(buf.data(), static_cast<size_t>(n)));
}

}  // namespace

std::string WinIniPath() {
  return profilePath("WIN.INI");
}

int GetProfileString(std::string_view section, std::optional<std::string_view> key,
                     std::string_view deflt, std::span<char> buf) {
  return getString(WinIniPath(), section, key, deflt, buf);
}

bool WriteProfileString(std::string_view section, std::optional<std::string_view> key,
                        std::optional<std::string_view> value) {
  return writeString(WinIniPath(), section, key, value);
}

int GetPrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                            std::string_view deflt, std::span<char> buf, std::string_view file) {
  return getString(profilePath(file), section, key, deflt, buf);
}

bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view file) {
  return writeString(profilePath(file), section, key, value);
}

std::string ProfileString(std::string_view section, std::string_view key, std::string_view deflt,
                          int size) {
  return bufferString(size, [&](std::span<char> b) { return GetProfileString(section, key, deflt, b); });
}

std::string PrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view deflt, int size, std::string_view file) {
  return bufferString(
      size, [&](std::span<char> b) { return GetPrivateProfileString(section, key, deflt, b, file); });
}

}  // namespace lx::win
