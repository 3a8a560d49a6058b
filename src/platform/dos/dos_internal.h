// Internal records of the DOS services shared by their source files.
#pragma once

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/host_tree.h"

namespace lx::dos {

struct Dos::Location {
  std::string root;                // real host path of the drive (or volume) root
  std::vector<std::string> parts;  // DOS components below the root
  std::string parentHost;          // real host directory that holds the last part
  std::optional<HostEntry> entry;  // the last part, when it exists
  int drive = -1;                  // 0 = A:; -1 for a NetWare path
  DeviceName device = DeviceName::None;

  const std::string& name() const { return parts.back(); }
  // The host path a new entry of this name gets.
  std::string newHostPath() const { return parentHost + "/" + hostNameOfDosName(name()); }
};

struct Dos::OpenFile {
  enum class Kind { File, HostStream, Null };
  Kind kind = Kind::File;
  int readFd = -1;
  int writeFd = -1;
  bool ownsFd = false;
  uint8_t access = kAccessReadWrite;
  uint8_t drive = 2;
  bool written = false;
  bool hostText = false;  // a terminal or pipe: CP437 leaves as UTF-8
  std::string hostPath;

  ~OpenFile() {
    if (ownsFd && readFd >= 0) ::close(readFd);
  }
};

}  // namespace lx::dos
