// Where the installation files come from.
#pragma once

#include <string>
#include <string_view>

namespace lx::install {

// Its presence in the current directory selects German and the source "\DISKS".
inline constexpr std::string_view kCdMarker = "INSTALL.CDR";
// The current directory that stands for drive A: (the distribution's own build place).
inline constexpr std::string_view kDistributionDirectory = "G:\\LUMAREX\\DOS\\INSTALL";

bool CdCopyPresent();
// The first two characters of `path` when the second is a colon, else "".
std::string DriveOfPath(std::string_view path);

}  // namespace lx::install
