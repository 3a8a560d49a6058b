// What the suite's small command-line tools share: the DOS machine they run on, their
// command line as DOS gives it, and text output to the standard handles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lx::tool {

inline constexpr uint16_t kStdOut = 1;
inline constexpr uint16_t kStdErr = 2;

// Loads the workstation's DOS machine for the program `name` ("PACK"). False, with a
// message on standard error, when the workstation cannot be opened.
bool start(std::string_view name);

// The parameters as CP437 texts, and the command tail (" " before each parameter).
std::vector<std::string> parameters(int argc, char** argv);
std::string commandTail(const std::vector<std::string>& params);

// True when the handle is the console.
bool isConsole(uint16_t handle);
// Writes CP437 text; the console receives it as UTF-8.
void write(uint16_t handle, std::string_view cp437);

}  // namespace lx::tool
