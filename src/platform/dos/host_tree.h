// The host directory tree as DOS programs see it below one drive root: only entries with
// valid 8.3 names, matched case-insensitively, and symbolic links only when their target
// stays inside the root.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_error.h"

namespace lx::dos {

struct HostEntry {
  std::string dosName;   // upper-case 8.3 name
  std::string hostPath;  // real path (symbolic links resolved, inside the root)
  std::string linkPath;  // the directory entry itself (differs from hostPath for a link)
  struct stat st {};
};

// The real path of a drive root, or error 3 when it is no directory.
DosResult<std::string> realRoot(const std::string& hostRoot);

// True when `real` (a real path) is `root` or lies below it.
bool insideRoot(const std::string& root, const std::string& real);

// The entry named `dosName` in directory `dir` (a real path below `root`).
std::optional<HostEntry> lookupEntry(const std::string& root, const std::string& dir,
                                     std::string_view dosName);

// Every visible entry of `dir`, ordered by DOS name, one per DOS name.
std::vector<HostEntry> listEntries(const std::string& root, const std::string& dir);

// Walks `parts` (8.3 names) from `root`; every part must be a directory. Error 3 when
// one is missing or no directory.
DosResult<std::string> walkDirectories(const std::string& root,
                                       const std::vector<std::string>& parts);

}  // namespace lx::dos
