/*
 * Turns inotify events on one directory into file names. open makes the descriptor and its watch,
 * the object owns that descriptor through moves until it is destroyed, and a caller polls fd and
 * then calls take to drain the queue.
 */
#include "server/jobs/spool_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace lx::jobs {

std::optional<SpoolWatch> SpoolWatch::open(const std::filesystem::path& dir, std::string& error) {
  int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::string("inotify: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (::inotify_add_watch(fd, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR) < 0) {
    error = "cannot watch " + dir.string() + ": " + std::strerror(errno);
    ::close(fd);
    return std::nullopt;
  }
  return SpoolWatch(fd);
}

// -1 marks a moved-from object, whose destructor then closes nothing.
SpoolWatch::SpoolWatch(SpoolWatch&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SpoolWatch& SpoolWatch::operator=(SpoolWatch&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SpoolWatch::~SpoolWatch() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> SpoolWatch::take(bool& overflow) {
  std::vector<std::string> names;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      if (event.mask & IN_Q_OVERFLOW) overflow = true;
      if (event.len > 0 && !(event.mask & IN_ISDIR))
        names.emplace_back(buffer + at + sizeof(inotify_event));
      // Records vary in length: the header, then len bytes of name with its NUL padding. An
      // overflow record has len 0 and so gives no name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
  }
  return names;
}

}  // namespace lx::jobs
