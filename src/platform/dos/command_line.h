// Start-up and console output of the suite's small command-line programs (faxpic,
// lxpack, lxunpack, idscan): the workstation's DOS machine, the host's current directory
// as the current drive, the command line in CP437, and text to the standard handles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace lx::dos {

inline constexpr uint16_t kStdOut = 1;
inline constexpr uint16_t kStdErr = 2;

// How mapHostDirectory reached the host directory.
enum class HostDirectoryMap {
  kHostRoot,       // the drive's root is the host's root, its current directory `dir`
  kDirectoryRoot,  // `dir` has a name DOS cannot see on the way: it is the drive's root
  kNoFreeDrive,    // every letter from D: is mapped: nothing changed
};

// Maps the first drive letter from D: that `dos` leaves free and makes it the current
// drive, so that relative names mean names in the host directory `dir` (absolute).
// Absolute paths name host paths too when every directory on the way from the host's
// root to `dir` has a visible 8.3 name; else `dir` becomes the drive's root.
HostDirectoryMap mapHostDirectory(Dos& dos, const std::string& dir);

// Opens the default workstation, loads it into machineDos() for the program `name`
// ("FAXPIC") and maps the host's current directory (mapHostDirectory). False, with a
// message on standard error, when the workstation cannot be opened.
bool startCommandLineMachine(std::string_view name);
// The parameters of argv (UTF-8) as CP437.
std::vector<std::string> commandLineParameters(int argc, char** argv);
// Both: the parameters once the machine runs, nothing when it could not start.
std::optional<std::vector<std::string>> startCommandLine(std::string_view name, int argc,
                                                         char** argv);

// Writes all of the CP437 text to a handle of machineDos() (a terminal or pipe shows it as
// UTF-8). False when the handle took less.
bool writeText(uint16_t handle, std::string_view cp437);
// True when the handle is the console device.
bool isConsole(uint16_t handle);

}  // namespace lx::dos
