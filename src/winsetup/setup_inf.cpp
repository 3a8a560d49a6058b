/*
 * Finds the fax server's name in the installer's log. ServerNameFromSetupInf reads the file and
 * hands its text to ServerNameFromLog, which normalises one line after another and stops at the
 * first hit. An empty result can mean no file, no such line or nothing after the key.
 */
#include "winsetup/setup_inf.h"

#include "platform/windows/ansi.h"
#include "platform/windows/dos_file.h"

namespace lx::winsetup {

namespace {

// Upper case of CP437 a to z, ä, ö and ü.
char upperCp437(char c) {
  switch (static_cast<uint8_t>(c)) {
    case 0x84: return static_cast<char>(0x8E);
    case 0x94: return static_cast<char>(0x99);
    case 0x81: return static_cast<char>(0x9A);
    default: return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
  }
}

// For example " Server = Fax 1 ; old" becomes "SERVER=FAX1".
std::string normalisedLine(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == ';') break;
    if (c != ' ') out += upperCp437(c);
  }
  return out;
}

}  // namespace

std::string ServerNameFromLog(std::string_view text) {
  constexpr std::string_view kKey = "SERVER=";
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    // Without this the carriage return of a DOS line end would become part of the name.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string line = normalisedLine(raw);
    size_t at = line.find(kKey);
    // A line with nothing after the key ends the search too.
    if (at != std::string::npos) return win::cp437ToAnsi(line.substr(at + kKey.size()));
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return {};
}

std::string ServerNameFromSetupInf(std::string_view ansiPath) {
  auto text = win::ReadDosFile(win::ansiToCp437(ansiPath));
  return text ? ServerNameFromLog(*text) : std::string();
}

}  // namespace lx::winsetup
