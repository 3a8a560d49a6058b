/*
 * Sets up a new data directory and guards a directory in use with a lock. Setup checks its input
 * before it touches the disk, then makes the volume tree, the private store file, the schema, the
 * settings with the first bindery objects, and last the users. The lock is an flock on an open
 * descriptor that the DataDirLock object owns, so it ends with that object or with the process.
 */
#include "server/core/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "server/core/accounts.h"
#include "server/core/schema.h"

namespace lx::server {

namespace fs = std::filesystem;

namespace {

// The service's directory tree on volume SYS:.
constexpr std::array kServiceTree = {
    "SYSTEM",
    "PUBLIC",
    "LOGIN",
    "MAIL",
    "LUMAREX",
    "LUMAREX/UTIL",
    "LUMAREX/TLD",
    "LUMAREX/CODE",
    "LUMAREX/CODE/NLD",
    "LUMAREX/CODE/DATABASE",
    "LUMAREX/CODE/TEMP",
    "LUMAREX/CODE/DEF",
    "LUMAREX/CLIENTS",
    "LUMAREX/CLIENTS/DOS",
    "LUMAREX/CLIENTS/DOS/LAPI",
    "LUMAREX/CLIENTS/DOS/REPORTER",
    "LUMAREX/CLIENTS/DOS/CAS",
    "LUMAREX/CLIENTS/WINDOWS",
    "LUMAREX/OUT",
    "LUMAREX/OUT/API",
    "LUMAREX/OUT/IMG",
    "LUMAREX/OUT/QUEUES",
    "LUMAREX/IN",
    "LUMAREX/IN/IMG",
    "LUMAREX/RESOURCE",
    "LUMAREX/RESOURCE/FONTS",
    "LUMAREX/RESOURCE/GRAPH",
    "LUMAREX/RESOURCE/FORM",
    "LUMAREX/RESOURCE/SIGN",
    "LUMAREX/RESOURCE/APPEND",
    "LUMAREX/RESOURCE/DATA",
    "LUMAREX/RESOURCE/COVER",
    "LUMAREX/RESOURCE/INCLUDE",
    "LUMAREX/IMPORT",
    "LUMAREX/CONVERT",
    "LUMAREX/CONVERT/PCL",
    "LUMAREX/CONVERT/PS",
    "LUMAREX/SAMPLE",
};

// Writes two lower-case digits per byte, high nibble first: 0x0F becomes 0f, and the 32-byte
// secret becomes 64 characters.
std::string hex(std::span<const uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

}  // namespace

std::string initDataDir(const fs::path& dir, const InitOptions& o) {
  std::error_code ec;
  if (fs::exists(storePath(dir), ec)) return dir.string() + " already holds a server";
  std::string serverName = Accounts::canonicalName(o.serverName);
  std::string faxName = Accounts::canonicalName(o.faxName);
  if (serverName.empty() || faxName.empty()) return "invalid server or fax server name";
  // An empty demo user name means that no demo user is wanted, so its password is required only
  // when a name is given.
  if (o.supervisorPassword.empty() || (!o.demoUser.empty() && o.demoPassword.empty()))
    return "empty password";
  if (!netware::cryptoReady()) return "libsodium failed to start";
  bool created = fs::create_directories(dir, ec);
  if (ec) return "cannot create " + dir.string() + ": " + ec.message();
  if (created) ::chmod(dir.c_str(), 0700);  // a directory the caller made keeps its mode
  for (const char* sub : kServiceTree) {
    fs::create_directories(sysVolumePath(dir) / sub, ec);
    if (ec) return "cannot create the volume: " + ec.message();
  }
  try {
    // The store is made private before SQLite opens it: its journal files take its mode.
    int fd = ::open(storePath(dir).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes this fail if the file has appeared since the check at the top, so an existing
    // store is not taken over.
    if (fd < 0) return "cannot create the store: " + std::string(std::strerror(errno));
    ::close(fd);
    auto store = Store::open(storePath(dir), true);
    // The tables come before Bindery, which holds prepared statements: SQLite cannot prepare one
    // on a missing table.
    createCoreSchema(*store);
    Bindery bindery(*store);
    Accounts accounts(*store, bindery);
    std::array<uint8_t, 32> secret{};
    netware::randomBytes(secret);
    {
      // Bindery::create expects the caller to hold a transaction. The settings, the group and the
      // queue are committed together.
      Transaction t(*store);
      writeSetting(*store, "server_name", serverName);
      writeSetting(*store, "fax_name", faxName);
      writeSetting(*store, "secret", hex(secret));
      bindery.create(kTypeGroup, kEveryoneGroup, 0x00, 0x31);
      addPrintQueue(*store, bindery, "FAX_QUEUE", "SYS:LUMAREX\\OUT\\QUEUES");
      t.commit();
    }
    std::string error;
    // Runs once the group EVERYONE is committed. 0x0006 is 2 + 4, manual distribution and console
    // operator; the demo user gets neither.
    if (!accounts.addUser("SUPERVISOR", o.supervisorPassword, 0x0006, error, o.cost)) return error;
    if (!o.demoUser.empty() && !accounts.addUser(o.demoUser, o.demoPassword, 0, error, o.cost))
      return error;
  } catch (const StoreError& e) {
    return e.what();
  }
  return "";
}

std::optional<DataDirLock> DataDirLock::acquire(const fs::path& dir, std::string& error) {
  // Opened without O_TRUNC, so an attempt that then fails to get the lock leaves the running
  // server's pid in place. O_CLOEXEC keeps programs started by the server from inheriting the
  // descriptor and with it the lock.
  int fd = ::open(lockPath(dir).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot open " + lockPath(dir).string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // LOCK_NB reports a running server at once instead of waiting for it to end.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = "another lxserver is running on " + dir.string();
    ::close(fd);
    return std::nullopt;
  }
  std::string pid = std::to_string(::getpid()) + "\n";
  // The pid is for people; the lock is what counts.
  if (::ftruncate(fd, 0) == 0) [[maybe_unused]]
    auto n = ::write(fd, pid.data(), pid.size());
  return DataDirLock(fd);
}

// Probes with a shared lock, which an exclusive holder blocks but other probes do not. The file is
// not created here, so a directory without one counts as not held. Closing the descriptor drops
// the probe's lock again.
bool DataDirLock::held(const fs::path& dir) {
  int fd = ::open(lockPath(dir).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

// The source is left with -1, so just one object closes the descriptor.
DataDirLock::DataDirLock(DataDirLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  // Without this test, assigning an object to itself would close its descriptor and keep the stale
  // number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DataDirLock::~DataDirLock() {
  // Closing the descriptor releases the lock; the lock file itself stays on disk.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace lx::server
