/*
 * Turns DOS drives and paths into host directories and carries out the services that work on
 * names. A path normally goes through resolve, which takes a root from driveRoot or the volume
 * resolver, adds the drive's current directory to a relative path, and returns a Location; the
 * service checks that Location before it touches the host. drives_ and currentDirs_ share one
 * index (0 = A:) and are changed together when a drive is mapped or unmapped. Services that call
 * enterService do so first, so the hook's work is finished before they read any state.
 */
#include "platform/dos/dos.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_internal.h"
#include "platform/pc/machine.h"

namespace lx::dos {

Dos::Dos(DosConfig config) : config_(std::move(config)) {
  openStandardHandles();
}

Dos::~Dos() = default;

// The current drive, the current directories and the clock also survive a reset.
void Dos::reset(DosConfig config) {
  config_ = std::move(config);
  handles_.clear();
  searchDirs_.clear();
  listing_ = {};
  openStandardHandles();
}

void Dos::mapDrive(uint8_t drive, DriveMapping mapping) {
  if (drive >= drives_.size()) return;
  // startParts is copied before the mapping is moved from. Mapping a letter again therefore also
  // discards its old current directory.
  currentDirs_[drive] = mapping.startParts;
  drives_[drive] = std::move(mapping);
}

// The current drive is not changed, even when it is the one unmapped; currentDirectory then
// reports kErrInvalidDrive until another drive is selected.
void Dos::unmapDrive(uint8_t drive) {
  if (drive >= drives_.size()) return;
  drives_[drive].reset();
  currentDirs_[drive].clear();
}

std::optional<DriveMapping> Dos::driveMapping(uint8_t drive) const {
  if (drive >= drives_.size()) return std::nullopt;
  return drives_[drive];
}

void Dos::setVolumeResolver(VolumeResolver resolver) {
  volumeResolver_ = std::move(resolver);
}

// An unmapped or out-of-range drive is no error here: the old drive stays and the count of 26 is
// returned all the same. A caller that must know compares currentDrive() afterwards.
DosResult<uint8_t> Dos::selectDrive(uint8_t drive) {
  enterService();
  if (drive < drives_.size() && drives_[drive]) currentDrive_ = drive;
  return static_cast<uint8_t>(drives_.size());
}

DosResult<std::string> Dos::currentDirectory(uint8_t drive) const {
  enterService();
  // The argument is one-based with 0 for the default, while the tables are zero-based: 3 means C:,
  // index 2.
  uint8_t d = drive == 0 ? currentDrive_ : static_cast<uint8_t>(drive - 1);
  if (d >= drives_.size() || !drives_[d]) return DosResult<std::string>::fail(kErrInvalidDrive);
  return joinComponents(currentDirs_[d]);
}

uint16_t Dos::changeDirectory(std::string_view path) {
  enterService();
  auto loc = resolve(path);
  if (!loc) return loc.error;
  // Current directories are kept per drive letter, so a path without one, such as a NetWare volume
  // path, cannot become current. The root has no entry of its own and passes the next test by its
  // empty parts.
  if (loc.value.drive < 0) return kErrPathNotFound;
  if (!loc.value.parts.empty() && (!loc.value.entry || !S_ISDIR(loc.value.entry->st.st_mode)))
    return kErrPathNotFound;
  currentDirs_[static_cast<size_t>(loc.value.drive)] = loc.value.parts;
  return kErrNone;
}

// The root is worked out anew on each call. A network drive asks the resolver for its volume and
// then descends through rootParts, so a root map fails here when one of its directories cannot be
// reached.
DosResult<std::string> Dos::driveRoot(uint8_t drive) const {
  using R = DosResult<std::string>;
  if (drive >= drives_.size() || !drives_[drive]) return R::fail(kErrInvalidDrive);
  const DriveMapping& m = *drives_[drive];
  if (!m.network()) return realRoot(m.hostRoot);
  if (!volumeResolver_) return R::fail(kErrPathNotFound);
  auto vol = volumeResolver_(m.server, m.volume);
  if (!vol) return vol;
  auto volRoot = realRoot(vol.value);
  if (!volRoot) return volRoot;
  return walkDirectories(volRoot.value, m.rootParts);
}

DosResult<Dos::Location> Dos::resolve(std::string_view path, bool wildcardLast) const {
  using R = DosResult<Location>;
  auto parsed = parseDosPath(path);
  if (!parsed) return R::fail(parsed.error);
  const DosPath& p = parsed.value;
  Location loc;
  std::vector<std::string> base;
  if (p.kind == DosPath::Kind::NetWare) {
    if (!volumeResolver_) return R::fail(kErrPathNotFound);
    auto vol = volumeResolver_(p.server, p.volume);
    if (!vol) return R::fail(vol.error);
    auto root = realRoot(vol.value);
    if (!root) return R::fail(root.error);
    loc.root = root.value;
  } else {
    loc.drive = p.drive < 0 ? currentDrive_ : p.drive;
    auto root = driveRoot(static_cast<uint8_t>(loc.drive));
    if (!root) return R::fail(root.error);
    loc.root = root.value;
    if (!p.absolute) base = currentDirs_[static_cast<size_t>(loc.drive)];
  }
  auto parts = foldComponents(std::move(base), p.parts, wildcardLast);
  if (!parts) return R::fail(parts.error);
  loc.parts = std::move(parts.value);
  if (loc.parts.empty()) {
    loc.parentHost = loc.root;
    return loc;
  }
  std::vector<std::string> dirs(loc.parts.begin(), loc.parts.end() - 1);
  auto parent = walkDirectories(loc.root, dirs);
  if (!parent) return R::fail(parent.error);
  loc.parentHost = parent.value;
  loc.device = deviceOf(loc.name());
  if (!hasWildcards(loc.name())) loc.entry = lookupEntry(loc.root, loc.parentHost, loc.name());
  return loc;
}

// Only the drive letter must be mapped; the host is not asked. FILE.TXT on drive index 2 with
// LUMAREX current gives 'A' + 2, so C:\LUMAREX\FILE.TXT.
DosResult<std::string> Dos::fullPath(std::string_view path) const {
  enterService();
  using R = DosResult<std::string>;
  auto parsed = parseDosPath(path);
  if (!parsed) return R::fail(parsed.error);
  const DosPath& p = parsed.value;
  std::vector<std::string> base;
  std::string prefix;
  if (p.kind == DosPath::Kind::NetWare) {
    prefix = (p.server.empty() ? "" : p.server + "\\") + p.volume + ":";
  } else {
    size_t d = p.drive < 0 ? currentDrive_ : static_cast<size_t>(p.drive);
    if (!drives_[d]) return R::fail(kErrInvalidDrive);
    prefix = std::string(1, static_cast<char>('A' + d)) + ":\\";
    if (!p.absolute) base = currentDirs_[d];
  }
  auto parts = foldComponents(std::move(base), p.parts, true);
  if (!parts) return R::fail(parts.error);
  return prefix + joinComponents(parts.value);
}

DosResult<std::string> Dos::hostPath(std::string_view path) const {
  auto loc = resolve(path);
  if (!loc) return DosResult<std::string>::fail(loc.error);
  if (loc.value.parts.empty()) return loc.value.root;
  if (loc.value.entry) return loc.value.entry->hostPath;
  // A host entry DOS cannot see (a link out of the drive, say) is never handed out.
  std::string fresh = loc.value.newHostPath();
  struct stat st {};
  // lstat does not follow links, so even a link with a missing target counts as occupying the
  // name.
  if (::lstat(fresh.c_str(), &st) == 0) return DosResult<std::string>::fail(kErrAccessDenied);
  return fresh;
}

// Comparing device and inode also matches hard links and names that reach the file through a link.
// A path that does not resolve or exist gives false.
bool Dos::sameFile(std::string_view a, std::string_view b) const {
  auto ha = hostPath(a), hb = hostPath(b);
  if (!ha.ok() || !hb.ok()) return false;
  struct stat sa {}, sb {};
  if (::stat(ha.value.c_str(), &sa) != 0 || ::stat(hb.value.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

uint16_t Dos::makeDirectory(std::string_view path) {
  enterService();
  auto loc = resolve(path);
  if (!loc) return loc.error;
  if (loc.value.parts.empty() || loc.value.entry || loc.value.device != DeviceName::None)
    return kErrAccessDenied;
  // The host's umask still narrows the mode 0777.
  if (::mkdir(loc.value.newHostPath().c_str(), 0777) != 0)
    return dosErrorFromErrno(errno, kErrPathNotFound);
  return kErrNone;
}

uint16_t Dos::removeDirectory(std::string_view path) {
  enterService();
  auto loc = resolve(path);
  if (!loc) return loc.error;
  const Location& l = loc.value;
  if (l.parts.empty()) return kErrAccessDenied;
  if (!l.entry || !S_ISDIR(l.entry->st.st_mode)) return kErrPathNotFound;
  if (l.drive >= 0) {
    const auto& cur = currentDirs_[static_cast<size_t>(l.drive)];
    // Refuses the current directory and each directory above it: with A\B current on the drive,
    // removing A matches the first part and fails. Only the drive named in the path is compared.
    if (cur.size() >= l.parts.size() && std::equal(l.parts.begin(), l.parts.end(), cur.begin()))
      return kErrRemoveCurrentDir;
  }
  // The two paths differ when the directory was reached through a link, and rmdir on hostPath
  // would then remove the link's target.
  if (l.entry->linkPath != l.entry->hostPath) return kErrAccessDenied;
  if (::rmdir(l.entry->hostPath.c_str()) != 0) return dosErrorFromErrno(errno, kErrPathNotFound);
  return kErrNone;
}

uint16_t Dos::deleteFile(std::string_view path) {
  enterService();
  auto loc = resolve(path, true);
  if (!loc) return loc.error;
  const Location& l = loc.value;
  if (l.parts.empty() || hasWildcards(l.name())) return kErrFileNotFound;
  if (l.device != DeviceName::None) return kErrAccessDenied;
  if (!l.entry) return kErrFileNotFound;
  if (S_ISDIR(l.entry->st.st_mode)) return kErrAccessDenied;
  // The host's unlink depends on the permissions of the directory, not of the file, so the DOS
  // read-only rule has to be enforced here.
  if (attributesOf(l.entry->hostPath, l.entry->st) & kAttrReadOnly) return kErrAccessDenied;
  if (::unlink(l.entry->linkPath.c_str()) != 0) return dosErrorFromErrno(errno);
  return kErrNone;
}

// Both names must lie on the same drive letter and root, even if two letters lead to one host
// directory. The target must be free in DOS's view and also by lstat, because the host's rename
// silently replaces an existing file.
uint16_t Dos::rename(std::string_view from, std::string_view to) {
  enterService();
  auto src = resolve(from, true);
  if (!src) return src.error;
  auto dst = resolve(to, true);
  if (!dst) return dst.error;
  const Location& s = src.value;
  const Location& d = dst.value;
  if (s.parts.empty() || hasWildcards(s.name()) || !s.entry) return kErrFileNotFound;
  if (d.parts.empty() || hasWildcards(d.name())) return kErrPathNotFound;
  if (s.drive != d.drive || s.root != d.root) return kErrNotSameDevice;
  if (d.entry || d.device != DeviceName::None || s.device != DeviceName::None)
    return kErrAccessDenied;
  std::string target = d.newHostPath();
  // The host may hold an entry of that name that DOS cannot see; it is never replaced.
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) return kErrAccessDenied;
  if (::rename(s.entry->linkPath.c_str(), target.c_str()) != 0) return dosErrorFromErrno(errno);
  return kErrNone;
}

DosResult<uint8_t> Dos::getAttributes(std::string_view path) const {
  enterService();
  auto loc = resolve(path);
  if (!loc) return DosResult<uint8_t>::fail(loc.error);
  if (loc.value.parts.empty()) return kAttrDirectory;
  // Device names are answered before the missing-entry test, as they need no host file behind
  // them.
  if (loc.value.device != DeviceName::None) return uint8_t{0};
  if (!loc.value.entry) return DosResult<uint8_t>::fail(kErrFileNotFound);
  return attributesOf(loc.value.entry->hostPath, loc.value.entry->st);
}

uint16_t Dos::setAttributes(std::string_view path, uint8_t attr) {
  enterService();
  if (attr & (kAttrVolume | kAttrDirectory)) return kErrAccessDenied;
  auto loc = resolve(path);
  if (!loc) return loc.error;
  if (loc.value.parts.empty() || loc.value.device != DeviceName::None) return kErrAccessDenied;
  if (!loc.value.entry) return kErrFileNotFound;
  return storeAttributes(loc.value.entry->hostPath, attr);
}

DosResult<DiskFree> Dos::diskFree(uint8_t drive) const {
  enterService();
  uint8_t d = drive == 0 ? currentDrive_ : static_cast<uint8_t>(drive - 1);
  auto root = driveRoot(d);
  if (!root) return DosResult<DiskFree>::fail(kErrInvalidDrive);
  struct statvfs vfs {};
  if (::statvfs(root.value.c_str(), &vfs) != 0) return DosResult<DiskFree>::fail(kErrInvalidDrive);
  constexpr uint64_t kCluster = 64 * 512;
  DiskFree f;
  f.sectorsPerCluster = 64;
  f.bytesPerSector = 512;
  f.freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  uint64_t total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  // Clusters are fixed at 32768 bytes and the counts must fit 16 bits. 1 GiB free gives 32768
  // clusters; from just under 2 GiB the count stays at 65535, while freeBytes keeps the full
  // figure.
  f.freeClusters = static_cast<uint16_t>(std::min<uint64_t>(f.freeBytes / kCluster, 0xFFFF));
  f.totalClusters = static_cast<uint16_t>(std::min<uint64_t>(total / kCluster, 0xFFFF));
  return f;
}

DosResult<bool> Dos::driveIsRemote(uint8_t drive) const {
  enterService();
  uint8_t d = drive == 0 ? currentDrive_ : static_cast<uint8_t>(drive - 1);
  if (d >= drives_.size() || !drives_[d]) return DosResult<bool>::fail(kErrInvalidDrive);
  return drives_[d]->network();
}

DosResult<std::string> Dos::machineName() const {
  enterService();
  if (config_.machineName.empty()) return DosResult<std::string>::fail(kErrInvalidFunction);
  return config_.machineName;
}

// Names match without regard to case, and the first of several equal names wins.
std::optional<std::string> Dos::environment(std::string_view name) const {
  std::string wanted = upperDos(name);
  for (const auto& [n, v] : config_.environment)
    if (upperDos(n) == wanted) return v;
  return std::nullopt;
}

// The flag stops recursion when the hook itself calls a DOS service. Leave clears it on every way
// out, including an exception; otherwise the hook would never run again.
void Dos::enterService() const {
  if (!serviceHook_ || inServiceHook_) return;
  inServiceHook_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inServiceHook_};
  serviceHook_();
}

namespace {

// The programs' DOS: every service lets the machine's due interrupts in first.
struct MachineDos {
  MachineDos() {
    dos.setServiceHook([] { pc::machine().host.runDue(); });
  }
  Dos dos;
};

}  // namespace

Dos& machineDos() {
  // Built on first use, with the hook already set before any caller gets the reference.
  static MachineDos instance;
  return instance.dos;
}

}  // namespace lx::dos
