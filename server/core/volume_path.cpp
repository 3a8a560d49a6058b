/*
 * Splits the volume path at backslashes and appends each part to the host directory; the
 * workstation form is plain joining of its pieces.
 */
#include "server/core/volume_path.h"

namespace lx::server {

std::filesystem::path volumeHostPath(const std::filesystem::path& volume,
                                     std::string_view relative) {
  std::filesystem::path path = volume;
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = relative.find('\\', start);
    if (end == std::string_view::npos) end = relative.size();
    if (end > start) path /= std::string(relative.substr(start, end - start));
    // After the last part this goes one past the end, which stops the loop.
    start = end + 1;
  }
  return path;
}

std::string volumeForm(std::string_view serverName, std::string_view relative) {
  return std::string(serverName) + "\\SYS:" + std::string(relative);
}

}  // namespace lx::server
