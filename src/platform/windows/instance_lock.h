// The one running instance of a program on a workstation (what a Windows program learns
// from its previous instance): an exclusive lock on a file in a host directory, held
// while the lock object lives and dropped when the process ends in any way.
#pragma once

#include <memory>
#include <string>

namespace lx::win {

class InstanceLock {
 public:
  // The lock for `name` in `hostDirectory`; nullptr when another instance holds it (or
  // the lock file cannot be made, with `error` set).
  static std::unique_ptr<InstanceLock> acquire(const std::string& hostDirectory,
                                               const std::string& name, std::string* error);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace lx::win
