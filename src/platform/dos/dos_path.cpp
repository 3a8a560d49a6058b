/*
 * Takes a program's path apart purely as text, without asking the host file system. parseDosPath()
 * recognises a drive letter or a server and volume and splits the remainder into raw parts.
 * foldComponents() applies such parts to a starting directory, resolving dots and normalising each
 * name, so an invalid name shows up there and not while parsing. joinComponents() turns a
 * component list back into text with backslashes.
 */
#include "platform/dos/dos_path.h"

#include "platform/dos/dos_name.h"

namespace lx::dos {

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// Repeated and trailing separators produce no empty parts: "\A\\B\" gives "A" and "B".
std::vector<std::string> splitParts(std::string_view rest) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : rest) {
    if (isSeparator(c)) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

bool validVolumeOrServer(std::string_view s) {
  if (s.empty() || s.size() > 47) return false;
  for (char c : s)
    if (!isDosNameChar(c) && c != '.') return false;
  return true;
}

}  // namespace

DosResult<DosPath> parseDosPath(std::string_view path) {
  // The path ends at the first NUL, and the cut comes before the length test so that bytes after
  // it don't count.
  path = path.substr(0, path.find('\0'));
  if (path.empty() || path.size() > kMaxDosPath) return DosResult<DosPath>::fail(kErrPathNotFound);
  DosPath p;
  size_t colon = path.find(':');
  size_t firstSep = path.find_first_of("\\/");
  std::string_view rest = path;
  // A colon in second place means a drive, so a one-letter volume can't be named. "C:FOO" gives
  // drive 2 and stays relative.
  if (colon == 1) {
    char d = upperDosChar(path[0]);
    if (d < 'A' || d > 'Z') return DosResult<DosPath>::fail(kErrInvalidDrive);
    p.drive = d - 'A';
    rest = path.substr(2);
  } else if (colon != std::string_view::npos &&
             (firstSep == std::string_view::npos || firstSep > 0)) {
    // "SRV\SYS:PUBLIC" gives server "SRV", volume "SYS" and rest "PUBLIC"; "SYS:PUBLIC" leaves the
    // server empty. Both count as absolute even without a separator after the colon.
    std::string_view prefix = path.substr(0, colon);
    size_t sep = prefix.find_first_of("\\/");
    std::string_view server = sep == std::string_view::npos ? "" : prefix.substr(0, sep);
    std::string_view volume = sep == std::string_view::npos ? prefix : prefix.substr(sep + 1);
    if ((sep != std::string_view::npos && !validVolumeOrServer(server)) ||
        !validVolumeOrServer(volume))
      return DosResult<DosPath>::fail(kErrPathNotFound);
    p.kind = DosPath::Kind::NetWare;
    p.server = upperDos(server);
    p.volume = upperDos(volume);
    p.absolute = true;
    rest = path.substr(colon + 1);
  } else if (colon != std::string_view::npos) {
    return DosResult<DosPath>::fail(kErrPathNotFound);
  }
  if (rest.find(':') != std::string_view::npos) return DosResult<DosPath>::fail(kErrPathNotFound);
  if (!rest.empty() && isSeparator(rest.front())) p.absolute = true;
  p.parts = splitParts(rest);
  return p;
}

DosResult<std::vector<std::string>> foldComponents(std::vector<std::string> base,
                                                   const std::vector<std::string>& parts,
                                                   bool wildcardLast) {
  using R = DosResult<std::vector<std::string>>;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      // ".." at the root has no effect and is not an error.
      if (!base.empty()) base.pop_back();
      continue;
    }
    // Wildcards are accepted in the last component only, and only if the caller asks for them:
    // "A*\B" is refused either way.
    auto name = normalizeDosName(part, wildcardLast && i + 1 == parts.size());
    if (!name) return R::fail(kErrPathNotFound);
    base.push_back(*name);
  }
  return base;
}

std::string joinComponents(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += '\\';
    out += p;
  }
  return out;
}

}  // namespace lx::dos
