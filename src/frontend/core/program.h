// The program's global start state (program directory, server name, user id text, the
// NetWare shell flag) and the pure steps of the start: the program directory from the
// program's path, the DOS version check and the configuration text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lx::core {

inline constexpr size_t kProgramDirMax = 64;
inline constexpr size_t kParameterMax = 128;
inline constexpr uint16_t kMinimumDosVersion = 0x030A;  // 3.10
inline constexpr std::string_view kBaseName = "LXDOS";

struct ProgramState {
  std::string programDir;  // absolute, ends with a backslash
  std::string serverName;  // at most 47 characters; kept across sessions
  std::string userIdText = "LXDOS";
  std::string userName;         // of the last WhoAmI
  std::string commandLine;      // the tail after the program name (CP437)
  bool netWareShell = false;    // the shell is present (polling, pop-up, capture)
  bool resident = false;        // the program runs resident
  bool showStartScreen = true;  // off: the start screen show is not played
  bool overlayMissing = false;  // no overlay file could be opened
};
ProgramState& program();

// The BIOS keyboard shift flags (0040h:0017h, sb1_... bits).
uint8_t BiosShiftFlags();

// The program directory of `programPath` with `currentDir` ("C:\WORK") for a path
// without a drive: the directory part, prefixed when it has no colon, a backslash
// appended, doubled backslashes and blanks removed, at most 64 characters.
std::string ProgramDirectory(std::string_view programPath, std::string_view currentDir);

// major * 256 + minor (minor as DOS reports it, 3.10 = 030Ah).
constexpr uint16_t DosVersionWord(uint8_t major, uint8_t minor) {
  return static_cast<uint16_t>(major * 256 + minor);
}
constexpr bool DosVersionAccepted(uint16_t version) {
  return version >= kMinimumDosVersion;
}

// The parameter text: `commandLine` when it is not empty, else the first line of the
// configuration file's leading bytes; cut to 128 characters and upper-cased.
std::string ParameterText(std::string_view commandLine, std::string_view iniStart);
// The fax API object the parameter text names: the "SERVER=" value, else the "APINAME="
// value (up to the first blank); "" when neither key occurs.
std::string ConfiguredServer(std::string_view parameterText);

// Reads the first bytes of LXDOS.INI in the program directory (never more than the
// first line needs); "" when the file is missing.
std::string ReadIniStart(const std::string& programDir);

}  // namespace lx::core
