/*
 * Prepares the DOS machine for a command-line program and gives it a way to print.
 * startCommandLine opens the workstation, loads it into the shared machineDos(), maps the host's
 * current directory to a drive, and only then converts the arguments. writeText and isConsole work
 * on that same machine, and the failure message is written through it too, before any workstation
 * is loaded.
 */
#include "platform/dos/command_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/dos/workstation.h"
#include "shared/cp437.h"

namespace lx::dos {

namespace {

constexpr uint8_t kFirstHostDrive = 3;  // D:

// "\A\B" for the host directory "/a/b", when every name has a CP437 form.
std::optional<std::string> dosPathOf(const std::string& dir) {
  auto cp = utf8ToCp437Exact(dir);
  if (!cp || cp->empty() || cp->front() != '/') return std::nullopt;
  std::string path = *cp;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// True when the current directory of `dos` is the host directory `dir` itself (DOS cuts
// long names to 8.3, which could lead elsewhere).
bool currentDirectoryIs(const Dos& dos, const std::string& dir) {
  auto current = dos.currentDirectory();
  if (!current) return false;
  auto here = dos.hostPath("\\" + current.value);
  std::error_code ec;
  return here.ok() && std::filesystem::equivalent(here.value, dir, ec) && !ec;
}

}  // namespace

// The host root is tried first. The new drive must be selected before changeDirectory, because the
// path from dosPathOf carries no drive letter. If the change fails or lands in another directory,
// mapping the same letter again replaces the root and resets its current directory.
HostDirectoryMap mapHostDirectory(Dos& dos, const std::string& dir) {
  uint8_t drive = kFirstHostDrive;
  while (drive < 26 && dos.driveMapping(drive)) ++drive;
  if (drive == 26) return HostDirectoryMap::kNoFreeDrive;
  dos.mapDrive(drive, DriveMapping::host("/"));
  dos.selectDrive(drive);
  if (auto path = dosPathOf(dir))
    if (path->size() <= kMaxDosPath && dos.changeDirectory(*path) == kErrNone &&
        currentDirectoryIs(dos, dir))
      return HostDirectoryMap::kHostRoot;
  dos.mapDrive(drive, DriveMapping::host(dir));
  dos.selectDrive(drive);
  return HostDirectoryMap::kDirectoryRoot;
}

bool startCommandLineMachine(std::string_view name) {
  std::string error;
  auto ws = Workstation::open(Workstation::defaultDirectory(), &error);
  if (!ws) {
    std::string program(name);
    for (char& c : program) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    writeText(kStdErr, program + ": no workstation environment: " + utf8ToCp437(error) + "\r\n");
    return false;
  }
  Dos& dos = machineDos();
  ws->loadInto(dos, name);
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  // When the host's current directory cannot be read, the program still starts, without this
  // mapping.
  if (!ec) mapHostDirectory(dos, here.string());
  return true;
}

std::vector<std::string> commandLineParameters(int argc, char** argv) {
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.push_back(utf8ToCp437(argv[i]));
  return params;
}

std::optional<std::vector<std::string>> startCommandLine(std::string_view name, int argc,
                                                         char** argv) {
  if (!startCommandLineMachine(name)) return std::nullopt;
  return commandLineParameters(argc, argv);
}

bool writeText(uint16_t handle, std::string_view cp437) {
  Dos& dos = machineDos();
  while (!cp437.empty()) {
    // A DOS write reports its count in 16 bits, so text goes out in pieces of at most 32768 bytes.
    // A short write continues after the bytes taken; a count of 0 ends the loop as a failure.
    auto chunk = cp437.substr(0, 0x8000);
    auto done = dos.write(handle, {reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size()});
    if (!done.ok() || done.value == 0) return false;
    cp437.remove_prefix(done.value);
  }
  return true;
}

bool isConsole(uint16_t handle) {
  // Both bits are needed: for a file, the low bits of this DOS word hold the drive number, and C:
  // (2) equals kDevConsoleOut.
  auto info = machineDos().deviceInfo(handle);
  return info.ok() && (info.value & kDevIsDevice) && (info.value & kDevConsoleOut);
}

}  // namespace lx::dos
