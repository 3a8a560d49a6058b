// A host file that a command-line program names by its host path (for example a file
// the shell's wildcard expanded), read-only and outside every DOS drive.
#pragma once

#include <cstdint>
#include <string>

namespace lx::dos {

class HostFile {
 public:
  HostFile() = default;
  ~HostFile();
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // Opens a regular file at the host path (UTF-8); false for anything else.
  bool open(const std::string& hostPath);
  // Bytes read at the position, 0 at the end or on an error.
  unsigned read(uint8_t* buf, unsigned n);
  uint64_t position() const { return position_; }
  void seek(uint64_t pos) { position_ = pos; }
  uint64_t size() const { return size_; }

 private:
  int fd_ = -1;
  uint64_t position_ = 0;
  uint64_t size_ = 0;
};

}  // namespace lx::dos
