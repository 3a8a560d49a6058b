// Paths on volume SYS: in the two forms the server deals in: the host path of a file
// under the volume's directory, and the form a workstation opens it by.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lx::server {

// The host path of `relative`, a path inside the volume with backslashes ("LUMAREX\OUT";
// empty parts are skipped), under `volume`, the volume's host directory.
std::filesystem::path volumeHostPath(const std::filesystem::path& volume,
                                     std::string_view relative);
// "SERVER\SYS:relative", as a workstation reaches the file through its drive mappings.
std::string volumeForm(std::string_view serverName, std::string_view relative);

}  // namespace lx::server
