// The workstation environment: one host directory with the NET.CFG text (servers to
// attach, login name, drive mappings, program paths, environment), the folder of drive
// C:, the shell state folder and the Windows directory (C:\WINDOWS). It is named by
// LX_WORKSTATION, else $XDG_DATA_HOME/lumarex/workstation, else
// ~/.local/share/lumarex/workstation, and is created with a commented NET.CFG on first use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"

namespace lx::dos {

struct WorkstationServer {
  std::string name;     // upper case
  std::string address;  // as written after the name ("127.0.0.1:4510"), may be empty
};

struct WorkstationDrive {
  uint8_t drive = 0;  // 0 = A:
  DriveMapping mapping;
};

// The largest free EMS and XMS sizes NET.CFG can set: 2048 pages of 16 KB, and what the
// XMS free-memory query can report in its 16-bit KB count.
inline constexpr unsigned kEmsMaxKb = 32768;
inline constexpr unsigned kXmsMaxKb = 65535;

struct WorkstationConfig {
  std::vector<WorkstationServer> servers;
  std::string preferredServer;
  std::string loginName;
  std::string machineName;
  std::optional<uint16_t> countryCode;                    // COUNTRY = 49
  std::optional<std::pair<uint8_t, uint8_t>> dosVersion;  // DOS VERSION = 6.22
  std::optional<bool> sharePresent;                       // SHARE = YES / NO
  std::optional<uint16_t> transportTicks;                 // TRANSPORT TIME = 5 (1..3276)
  std::optional<uint32_t> emsKb;                          // EMS MEMORY = 1024 (free KB)
  std::optional<uint32_t> xmsKb;                          // XMS MEMORY = 2048 (free KB)
  std::vector<WorkstationDrive> drives;
  std::vector<std::pair<std::string, std::string>> programs;     // NAME -> DOS path
  std::vector<std::pair<std::string, std::string>> environment;  // SET lines (CP437)
  std::vector<std::string> warnings;  // "line N: ..." for every line that was ignored
};

// Reads NET.CFG text; never fails: a line that cannot be used becomes a warning.
// Relative host directories are taken relative to `baseDir`.
WorkstationConfig parseNetCfg(std::string_view text, const std::string& baseDir);

class Workstation {
 public:
  // The directory the environment variables name (not created).
  static std::string defaultDirectory();
  // Opens (and on first use creates) the workstation in `dir`; nullopt with `error`
  // set when the directory cannot be created.
  static std::optional<Workstation> open(const std::string& dir, std::string* error = nullptr);

  const std::string& directory() const { return dir_; }
  std::string netCfgPath() const { return dir_ + "/NET.CFG"; }
  std::string driveCDirectory() const { return dir_ + "/C"; }
  std::string shellStateDirectory() const { return dir_ + "/SHELL"; }
  std::string windowsDirectory() const { return dir_ + "/C/WINDOWS"; }

  // NET.CFG as it is now (an unreadable file gives an empty configuration).
  WorkstationConfig config() const;

  // Loads the machine: drive C:, the configured drives, the program's DOS path
  // (PROGRAM line for `programName`, else C:\LUMAREX\<name>.EXE), the host environment
  // with the SET lines over it, and C: as the current drive.
  void loadInto(Dos& dos, std::string_view programName) const;

 private:
  explicit Workstation(std::string dir) : dir_(std::move(dir)) {}
  std::string dir_;
};

}  // namespace lx::dos
