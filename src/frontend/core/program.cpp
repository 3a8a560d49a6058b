/*
 * Holds the state shared by the front end and works out where the program lives and which server
 * it is to use. ReadIniStart takes the directory made by ProgramDirectory, ParameterText chooses
 * between the command line and that file text, and ConfiguredServer searches the result. Its keys
 * are in capitals, so it relies on the upper-casing done before.
 */
#include "frontend/core/program.h"

#include <algorithm>
#include <array>

#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"
#include "shared/streams.h"
#include "shared/strings.h"

namespace lx::core {

ProgramState& program() {
  static ProgramState state;
  return state;
}

uint8_t BiosShiftFlags() {
  return pc::machine().bios.u8(pc::bda::kShiftFlags1);
}

std::string ProgramDirectory(std::string_view programPath, std::string_view currentDir) {
  size_t cut = programPath.find_last_of("\\:");
  std::string dir =
      cut == std::string_view::npos ? std::string() : std::string(programPath.substr(0, cut + 1));
  // A path without a drive is put behind the current directory: LXDOS.EXE started in C:\WORK gives
  // C:\WORK\. The loop below folds the doubled backslashes and drops blanks.
  if (dir.find(':') == std::string::npos) dir = std::string(currentDir) + "\\" + dir;
  dir += '\\';
  std::string out;
  for (char c : dir) {
    if (c == ' ') continue;
    if (c == '\\' && !out.empty() && out.back() == '\\') continue;
    out += c;
  }
  if (out.size() > kProgramDirMax) out.resize(kProgramDirMax);
  return out;
}

std::string ParameterText(std::string_view commandLine, std::string_view iniStart) {
  std::string_view text = commandLine;
  // The file's first line: up to its line end, or to Ctrl-Z, which ends a DOS text file.
  if (text.empty()) text = iniStart.substr(0, iniStart.find_first_of("\r\n\x1A"));
  text = text.substr(0, kParameterMax);
  std::string upper(text);
  for (char& c : upper) c = UpperASM(c);
  return upper;
}

namespace {

// The value runs to the next blank or the end: SERVER=FAX1 X gives FAX1, and a blank right after
// the key gives "".
std::string ValueAfter(std::string_view text, std::string_view key) {
  size_t at = text.find(key);
  if (at == std::string_view::npos) return {};
  std::string_view rest = text.substr(at + key.size());
  return std::string(rest.substr(0, rest.find(' ')));
}

}  // namespace

std::string ConfiguredServer(std::string_view parameterText) {
  // SERVER= wins by being present, even with an empty value; APINAME= is then not looked at.
  if (parameterText.find("SERVER=") != std::string_view::npos)
    return ValueAfter(parameterText, "SERVER=");
  return ValueAfter(parameterText, "APINAME=");
}

std::string ReadIniStart(const std::string& programDir) {
  TDosStream file;
  if (!file.Init(programDir + std::string(kBaseName) + ".INI", stOpenRead | stNoCheckOpen))
    return {};
  std::array<char, kParameterMax + 2> buffer{};
  int32_t size = file.GetSize();
  // A negative size counts as 0, and a long file is read only as far as the buffer goes.
  size_t n = static_cast<size_t>(std::clamp<int32_t>(size, 0, buffer.size()));
  file.Read(buffer.data(), n);
  if (file.Status != stOk) return {};
  return std::string(buffer.data(), n);
}

}  // namespace lx::core
