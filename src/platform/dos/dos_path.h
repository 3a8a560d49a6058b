// Syntax of DOS path strings: drive letter, NetWare volume prefix, separators, and the
// folding of "." and ".." into a list of 8.3 components. Nothing here touches the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_error.h"

namespace lx::dos {

// Longest path DOS accepts (ASCIIZ buffer of 128 bytes).
inline constexpr size_t kMaxDosPath = 127;

struct DosPath {
  enum class Kind { Drive, NetWare };
  Kind kind = Kind::Drive;
  int drive = -1;                  // 0 = A:; -1 = the current drive
  std::string server;              // NetWare: "FS1" in "FS1\SYS:..."; empty for "SYS:..."
  std::string volume;              // NetWare: upper-case volume name
  bool absolute = false;           // starts at the root (always for NetWare paths)
  std::vector<std::string> parts;  // raw components, "." and ".." included
};

// Splits a path; a NUL byte ends it (ASCIIZ). Errors: 3 for a malformed or too long
// path, 15 for a drive prefix that is not a letter.
DosResult<DosPath> parseDosPath(std::string_view path);

// Folds `parts` onto `base` (both as components below a root): "." stays, ".." goes up
// but never above the root, every other part becomes its 8.3 form. The last part may
// hold wildcards when `wildcardLast`. Error 3 when a part is no valid DOS name.
DosResult<std::vector<std::string>> foldComponents(std::vector<std::string> base,
                                                   const std::vector<std::string>& parts,
                                                   bool wildcardLast);

// "A\B\C" (no leading backslash).
std::string joinComponents(const std::vector<std::string>& parts);

}  // namespace lx::dos
