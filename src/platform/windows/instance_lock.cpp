/*
 * Turns a file lock on a dot file into a guard for one running instance: acquire opens the file,
 * locks it without waiting and hands the descriptor to the returned object, whose destructor
 * closes it and so drops the lock.
 */
#include "platform/windows/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lx::win {

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& hostDirectory,
                                                    const std::string& name, std::string* error) {
  // A dot name: no 8.3 name, so DOS programs never see the file.
  std::string path = hostDirectory + "/." + name + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A failed lock leaves the error empty, which lets the caller tell it from a failed open.
    if (error) error->clear();
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() {
  ::close(fd_);
}

}  // namespace lx::win
