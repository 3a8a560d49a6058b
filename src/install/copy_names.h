// Names of the copy runs: the language and NetWare variants of a source name, the target
// of a driver file and the OLD name of a file moved aside.
#pragma once

#include <string>
#include <string_view>

#include "shared/allgtyps.h"

namespace lx::install {

// The first "[L]" becomes "GER" or "ENG", then the first "[N]" becomes "31X" for NetWare
// 3 and "40X" for every other major version.
std::string SubstituteNames(std::string_view name, bool german, Byte serverMajor);

// An INDEX.DSK entry: the source path below the source root and the file name in the
// line directory. driverDirectory is the directory of the driver ("\NAME\" or "NAME").
struct DriverFileNames {
  std::string source;  // starts with a backslash
  std::string target;
};
DriverFileNames DriverFileNamesOf(std::string_view sourceName, std::string_view driverDirectory,
                                  bool german, Byte serverMajor);

// The name a file moves to before copy mode R replaces it: its extension becomes OLD.
std::string OldNameOf(std::string_view path);

}  // namespace lx::install
