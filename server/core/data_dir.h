// The server's data directory: the store, the lock file and volume SYS:.
//   DIR/lxserver.db    the store          DIR/lxserver.lock   held while a server runs
//   DIR/SYS/           volume SYS: with the service's directory tree
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/netware/login_crypto.h"
#include "platform/netware/protocol.h"

namespace lx::server {

inline constexpr uint16_t kDefaultPort = netware::kDefaultServerPort;

inline std::filesystem::path storePath(const std::filesystem::path& dir) {
  return dir / "lxserver.db";
}
inline std::filesystem::path lockPath(const std::filesystem::path& dir) {
  return dir / "lxserver.lock";
}
inline std::filesystem::path sysVolumePath(const std::filesystem::path& dir) {
  return dir / "SYS";
}

struct InitOptions {
  std::string serverName = "FS1";
  std::string faxName = "LUMAREX";
  std::string supervisorPassword;
  std::string demoUser = "DEMO";
  std::string demoPassword;
  netware::KdfCost cost = netware::defaultKdfCost();
};

// Creates a new server in `dir` (which must not hold one yet). Returns "" or an error.
std::string initDataDir(const std::filesystem::path& dir, const InitOptions& options);

// Holds the data directory's lock while it lives.
class DataDirLock {
 public:
  // Nothing (with `error`) when another server holds the lock or the file cannot be made.
  static std::optional<DataDirLock> acquire(const std::filesystem::path& dir, std::string& error);
  // True when a running server holds the lock of `dir`.
  static bool held(const std::filesystem::path& dir);
  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  ~DataDirLock();

 private:
  explicit DataDirLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace lx::server
