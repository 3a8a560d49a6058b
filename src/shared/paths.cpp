/*
 * Joins and splits paths with backslashes and drive colons, cutting the results to fixed lengths.
 */
#include "shared/paths.h"

#include <algorithm>

namespace lx {

namespace {
constexpr size_t kPathLength = 80;
constexpr size_t kNameLength = 64;
}  // namespace

String JoinPath(std::string_view dir, std::string_view name) {
  std::string joined(dir.substr(0, kPathLength));
  joined += '\\';
  joined += name.substr(0, kPathLength);
  String r;
  // Spaces are dropped everywhere and runs of backslashes shrink to one: "C:\" and "A B" give
  // "C:\AB".
  for (char c : joined) {
    if (c == ' ') continue;
    if (c == '\\' && !r.empty() && r[r.size() - 1] == '\\') continue;
    r += c;
  }
  r.setLength(std::min(r.size(), kPathLength));
  return r;
}

String DirOfPath(std::string_view path) {
  size_t sep = path.find_last_of("\\:");
  if (sep == std::string_view::npos) return String();
  // The separator stays when it belongs to the drive: "C:\A" gives "C:\" and "C:A" gives "C:",
  // while "C:\DIR\A" gives "C:\DIR".
  bool keep = path[sep] == ':' || (sep > 0 && path[sep - 1] == ':');
  String r(path.substr(0, keep ? sep + 1 : sep));
  r.setLength(std::min(r.size(), kPathLength));
  return r;
}

String NameOfPath(std::string_view path) {
  size_t sep = path.find_last_of("\\:");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  return String(name.substr(0, kNameLength));
}

}  // namespace lx
