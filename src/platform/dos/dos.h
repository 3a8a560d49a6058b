// The DOS services of the machine (interrupt 21h as the programs use it): drive table,
// current drive and directories, DOS paths resolved into host directories, handles,
// directory searches, attributes, file stamps, the machine clock, the environment and
// the machine settings. Every service reports a DOS error number; none throws.
//
// One machine-wide instance (`machineDos()`) serves the programs; tests make their own
// or reset it with a configuration of temporary directories.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos_attr.h"
#include "platform/dos/dos_clock.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/host_tree.h"
#include "platform/dos/search_record.h"

namespace lx::dos {

// Host directory of a NetWare volume: (server name or "" for the default server,
// volume name) -> host directory, or a DOS error.
using VolumeResolver =
    std::function<DosResult<std::string>(std::string_view server, std::string_view volume)>;

struct DosConfig {
  uint8_t versionMajor = 6;
  uint8_t versionMinor = 22;
  uint16_t countryCode = 49;
  bool sharePresent = false;
  uint16_t handleLimit = 20;                           // FILES= / the PSP's handle table
  std::string programPath;                             // e.g. "C:\LUMAREX\LXDOS.EXE"
  std::string machineName;                             // function 5E00h; empty: none defined
  std::array<int, 5> standardFds = {0, 1, 2, -1, -1};  // host fds; -1 = NUL device
  std::vector<std::pair<std::string, std::string>> environment;  // CP437 name, value
};

// A drive: a host directory, or a NetWare volume (with a root inside it for a root map).
struct DriveMapping {
  std::string hostRoot;
  std::string server;
  std::string volume;
  std::vector<std::string> rootParts;   // below the volume root (NetWare only)
  std::vector<std::string> startParts;  // current directory right after mapping
  bool network() const { return !volume.empty(); }

  static DriveMapping host(std::string dir) {
    DriveMapping m;
    m.hostRoot = std::move(dir);
    return m;
  }
  static DriveMapping netware(std::string server, std::string volume,
                              std::vector<std::string> rootParts = {}) {
    DriveMapping m;
    m.server = std::move(server);
    m.volume = std::move(volume);
    m.rootParts = std::move(rootParts);
    return m;
  }
};

// Function 36h.
struct DiskFree {
  uint16_t sectorsPerCluster = 0;
  uint16_t freeClusters = 0;
  uint16_t bytesPerSector = 0;
  uint16_t totalClusters = 0;
  uint64_t freeBytes = 0;  // the exact host figure, for callers that want it
};

// Function 30h / the country data.
struct DosVersion {
  uint8_t major = 0;
  uint8_t minor = 0;
};

// Open modes (function 3Dh AL): access in bits 0-2, sharing in bits 4-6.
inline constexpr uint8_t kAccessRead = 0;
inline constexpr uint8_t kAccessWrite = 1;
inline constexpr uint8_t kAccessReadWrite = 2;

// Seek origins (function 42h AL).
inline constexpr uint8_t kSeekStart = 0;
inline constexpr uint8_t kSeekCurrent = 1;
inline constexpr uint8_t kSeekEnd = 2;

// Device information word bits (function 4400h).
inline constexpr uint16_t kDevConsoleIn = 0x0001;
inline constexpr uint16_t kDevConsoleOut = 0x0002;
inline constexpr uint16_t kDevNull = 0x0004;
inline constexpr uint16_t kDevNotWritten = 0x0040;  // file: not written since opened
inline constexpr uint16_t kDevIsDevice = 0x0080;

class Dos {
 public:
  explicit Dos(DosConfig config = {});
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // Closes every handle and starts over with `config` (drives and hooks stay).
  void reset(DosConfig config);
  const DosConfig& config() const { return config_; }

  // Drive table. Letters are 0 = A: ... 25 = Z:.
  void mapDrive(uint8_t drive, DriveMapping mapping);
  void unmapDrive(uint8_t drive);
  std::optional<DriveMapping> driveMapping(uint8_t drive) const;
  void setVolumeResolver(VolumeResolver resolver);
  // Runs at the start of every service a program calls (not of the drive table set-up or
  // hostPath); machineDos() lets the machine's due interrupts in there. A service the
  // hook itself calls does not run it again.
  void setServiceHook(std::function<void()> hook) { serviceHook_ = std::move(hook); }

  // Functions 19h, 0Eh (returns the number of drive letters), 47h, 3Bh.
  uint8_t currentDrive() const { return currentDrive_; }
  DosResult<uint8_t> selectDrive(uint8_t drive);
  // The current directory of `drive` (0 = default, 1 = A:) without drive and leading
  // backslash, as function 47h returns it.
  DosResult<std::string> currentDirectory(uint8_t drive = 0) const;
  uint16_t changeDirectory(std::string_view path);

  // The full DOS form of a path ("C:\LUMAREX\FILE.TXT", "FS1\SYS:LUMAREX"), as
  // function 60h; a lexical fold that needs no entry to exist.
  DosResult<std::string> fullPath(std::string_view path) const;
  // The host path that a DOS path names (for other stand-ins of the platform layer); for
  // a missing entry the path it would be created at. Error 5 when the host holds an
  // entry there that DOS cannot see.
  DosResult<std::string> hostPath(std::string_view path) const;
  // Whether two DOS paths name one existing file, whatever drives or names reach it.
  bool sameFile(std::string_view a, std::string_view b) const;

  // Directories and files by name: 39h, 3Ah, 41h, 56h, 4300h, 4301h.
  uint16_t makeDirectory(std::string_view path);
  uint16_t removeDirectory(std::string_view path);
  uint16_t deleteFile(std::string_view path);
  uint16_t rename(std::string_view from, std::string_view to);
  DosResult<uint8_t> getAttributes(std::string_view path) const;
  uint16_t setAttributes(std::string_view path, uint8_t attr);

  // Handles: 3Ch, 5Bh, 3Dh, 3Eh, 3Fh, 40h, 42h, 45h, 46h, 4400h, 5700h, 5701h.
  DosResult<uint16_t> create(std::string_view path, uint8_t attr = 0);
  DosResult<uint16_t> createNew(std::string_view path, uint8_t attr = 0);
  DosResult<uint16_t> open(std::string_view path, uint8_t mode);
  uint16_t close(uint16_t handle);
  DosResult<uint16_t> read(uint16_t handle, std::span<uint8_t> buf);
  // Writing 0 bytes sets the file's size to the current position.
  DosResult<uint16_t> write(uint16_t handle, std::span<const uint8_t> buf);
  DosResult<uint32_t> seek(uint16_t handle, int32_t offset, uint8_t origin);
  DosResult<uint16_t> duplicate(uint16_t handle);
  uint16_t forceDuplicate(uint16_t handle, uint16_t target);
  DosResult<uint16_t> deviceInfo(uint16_t handle) const;
  DosResult<PackedStamp> fileStamp(uint16_t handle) const;
  uint16_t setFileStamp(uint16_t handle, PackedStamp stamp);
  DosResult<uint32_t> fileSize(uint16_t handle) const;

  // Directory search (4Eh/4Fh) into a search record.
  uint16_t findFirst(std::string_view mask, uint8_t attr, SearchRecord& rec);
  uint16_t findNext(SearchRecord& rec);

  // Function 36h (drive 0 = default, 1 = A:).
  DosResult<DiskFree> diskFree(uint8_t drive = 0) const;
  // Function 4409h: true for a network drive (drive 0 = default, 1 = A:).
  DosResult<bool> driveIsRemote(uint8_t drive = 0) const;
  // Function 5E00h: the machine name, or error 1 when none is defined.
  DosResult<std::string> machineName() const;

  // Machine clock (2Ah-2Dh; tests freeze it through clock()), settings and environment.
  DosDate getDate() const {
    enterService();
    return clock_.date();
  }
  DosTime getTime() const {
    enterService();
    return clock_.time();
  }
  MachineClock& clock() { return clock_; }
  const MachineClock& clock() const { return clock_; }
  DosVersion version() const { return {config_.versionMajor, config_.versionMinor}; }
  uint16_t countryCode() const { return config_.countryCode; }
  bool sharePresent() const { return config_.sharePresent; }
  const std::string& programPath() const { return config_.programPath; }
  std::optional<std::string> environment(std::string_view name) const;

  struct Location;  // a resolved path (dos.cpp)
  struct OpenFile;  // an open file, shared by duplicated handles

 private:
  void enterService() const;
  DosResult<Location> resolve(std::string_view path, bool wildcardLast = false) const;
  DosResult<std::string> driveRoot(uint8_t drive) const;
  DosResult<uint16_t> allocateHandle(std::shared_ptr<OpenFile> file);
  OpenFile* fileOf(uint16_t handle) const;
  DosResult<uint16_t> createFile(std::string_view path, uint8_t attr, bool mustBeNew);
  void openStandardHandles();
  uint32_t directoryKey(const std::string& root, const std::string& dir);
  uint16_t continueSearch(SearchRecord& rec);
  const std::vector<HostEntry>& searchListing(uint32_t key);

  DosConfig config_;
  std::array<std::optional<DriveMapping>, 26> drives_;
  std::array<std::vector<std::string>, 26> currentDirs_;
  uint8_t currentDrive_ = 2;
  VolumeResolver volumeResolver_;
  std::vector<std::shared_ptr<OpenFile>> handles_;
  std::vector<std::pair<std::string, std::string>> searchDirs_;  // (root, directory)
  // The entries of the directory searched last, kept while its modification time stays.
  struct Listing {
    uint32_t key = 0;
    struct timespec mtime {};
    std::vector<HostEntry> entries;
  } listing_;
  MachineClock clock_;
  std::function<void()> serviceHook_;
  mutable bool inServiceHook_ = false;
};

// The machine-wide instance the programs run on. Every service first runs the PC
// model's due timer ticks, events and input (platform/pc/host_wait.h runDue), so that a
// program that computes without waiting still sees them.
Dos& machineDos();

}  // namespace lx::dos
