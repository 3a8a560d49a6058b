/*
 * Works out source, target and backup names as plain text, without looking at the disk.
 * DriverFileNamesOf builds on SubstituteNames for language variants, and OldNameOf stands alone.
 */
#include "install/copy_names.h"

#include <algorithm>

namespace lx::install {
namespace {

constexpr size_t kDriverTargetLength = 12;

void replaceFirst(std::string& s, std::string_view what, std::string_view with) {
  size_t at = s.find(what);
  if (at != std::string::npos) s.replace(at, what.size(), with);
}

// Takes off every leading and trailing backslash; a text of nothing else becomes empty.
std::string_view trimSlashes(std::string_view s) {
  while (!s.empty() && s.front() == '\\') s.remove_prefix(1);
  while (!s.empty() && s.back() == '\\') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string SubstituteNames(std::string_view name, bool german, Byte serverMajor) {
  std::string s(name);
  replaceFirst(s, "[L]", german ? "GER" : "ENG");
  replaceFirst(s, "[N]", serverMajor == 3 ? "31X" : "40X");
  return s;
}

DriverFileNames DriverFileNamesOf(std::string_view sourceName, std::string_view driverDirectory,
                                  bool german, Byte serverMajor) {
  DriverFileNames names;
  // A name without a leading backslash lies in the driver's directory: "\NET\" and "A.LAN" give
  // the source "\NET\A.LAN" and the target "A.LAN". An empty directory gives just "\" in front.
  if (sourceName.empty() || sourceName.front() != '\\') {
    std::string_view dir = trimSlashes(driverDirectory);
    names.source = dir.empty() ? "\\" : "\\" + std::string(dir) + "\\";
    names.source += sourceName;
    names.target = sourceName;
    return names;
  }
  // "\DIR\FILE": the target is what follows the second backslash.
  size_t second = sourceName.find('\\', 1);
  std::string_view file = sourceName.substr(second == std::string_view::npos ? 1 : second + 1);
  // Twelve characters are the length of a DOS 8.3 name with its dot.
  names.target = file.substr(0, std::min(file.size(), kDriverTargetLength));
  names.source = sourceName;
  if (sourceName.find("[L]") != std::string_view::npos) {
    // The target gets one name for all languages: its last three characters, normally the "[L]",
    // give way to "ME". "\MSG\TEXT.[L]" in German gives the source "\MSG\TEXT.GER" and the target
    // "TEXT.ME". A target shorter than three characters is emptied first.
    names.target.resize(names.target.size() - std::min<size_t>(names.target.size(), 3));
    names.target += "ME";
    names.source = SubstituteNames(sourceName, german, serverMajor);
  }
  return names;
}

std::string OldNameOf(std::string_view path) {
  // The search for the dot starts behind the last backslash or colon, so a dot in a directory does
  // not count: "C:\A.B\FILE" becomes "C:\A.B\FILE.OLD".
  size_t nameStart = path.find_last_of("\\:");
  nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
  // The first dot of the name decides, so "A.B.C" becomes "A.OLD".
  size_t dot = path.find('.', nameStart);
  return std::string(path.substr(0, dot == std::string_view::npos ? path.size() : dot)) + ".OLD";
}

}  // namespace lx::install
