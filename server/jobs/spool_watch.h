// Watches the spool directory with inotify: the names of files closed after writing or
// moved in. A lost event (queue overflow) is reported so that the caller scans anew.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lx::jobs {

class SpoolWatch {
 public:
  // Nothing (with `error`) when the directory cannot be watched.
  static std::optional<SpoolWatch> open(const std::filesystem::path& dir, std::string& error);
  SpoolWatch(SpoolWatch&& other) noexcept;
  SpoolWatch& operator=(SpoolWatch&& other) noexcept;
  ~SpoolWatch();

  // The descriptor to poll (non-blocking).
  int fd() const { return fd_; }
  // Names that arrived since the last call; `overflow` becomes true when events were lost.
  std::vector<std::string> take(bool& overflow);

 private:
  explicit SpoolWatch(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace lx::jobs
