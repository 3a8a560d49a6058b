/*
 * Wraps one read-only descriptor and tracks the read position itself, so seeking needs no system
 * call.
 */
#include "platform/dos/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lx::dos {

HostFile::~HostFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool HostFile::open(const std::string& hostPath) {
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, before fstat can reject it.
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // The previous file is given up after the new one has passed its checks.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  position_ = 0;
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

unsigned HostFile::read(uint8_t* buf, unsigned n) {
  if (fd_ < 0) return 0;
  ssize_t got = ::pread(fd_, buf, n, static_cast<off_t>(position_));
  if (got <= 0) return 0;
  position_ += static_cast<uint64_t>(got);
  return static_cast<unsigned>(got);
}

}  // namespace lx::dos
