// What the suite's small command-line tools share: the DOS machine they run on with the
// shell's current directory, their command line as DOS gives it, and text output to the
// standard handles (platform/dos/command_line.h does the work).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/command_line.h"

namespace lx::tool {

inline constexpr uint16_t kStdOut = dos::kStdOut;
inline constexpr uint16_t kStdErr = dos::kStdErr;

// Loads the workstation's DOS machine for the program `name` ("PACK"). False, with a
// message on standard error, when the workstation cannot be opened.
inline bool start(std::string_view name) {
  return dos::startCommandLineMachine(name);
}

// The parameters as CP437 texts, and the command tail (" " before each parameter).
inline std::vector<std::string> parameters(int argc, char** argv) {
  return dos::commandLineParameters(argc, argv);
}
std::string commandTail(const std::vector<std::string>& params);

// True when the handle is the console.
inline bool isConsole(uint16_t handle) {
  return dos::isConsole(handle);
}
// Writes CP437 text; a terminal or pipe receives it as UTF-8.
inline void write(uint16_t handle, std::string_view cp437) {
  dos::writeText(handle, cp437);
}

}  // namespace lx::tool
