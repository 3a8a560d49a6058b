/*
 * Creates the service's directories below the chosen server root, one after the other.
 * EnsureDirectory handles each path: an existing directory is just logged, in update mode a
 * missing one is created only after the user agrees, and otherwise it is created at once. A failed
 * creation leads to the question whether to go on. Server root and update mode are read from the
 * shared state, so both must be settled before BuildDirectoryTree is called.
 */
#include "install/server_tree.h"

#include <array>
#include <string>

#include "install/install_state.h"
#include "install/install_ui.h"
#include "platform/dos/dos.h"

namespace lx::install {

namespace {

// Parents stand before their children, because DOS creates one level at a time:
// "\LUMAREX\CLIENTS\DOS" has to exist before "\LUMAREX\CLIENTS\DOS\LAPI". The size is written out,
// so a new entry needs a new count; a count too high would add empty paths that mean the root
// itself.
constexpr std::array<std::string_view, 34> kTree = {
    "\\LUMAREX",
    "\\LUMAREX\\UTIL",
    "\\LUMAREX\\TLD",
    "\\LUMAREX\\CODE",
    "\\LUMAREX\\CODE\\NLD",
    "\\LUMAREX\\CODE\\DATABASE",
    "\\LUMAREX\\CODE\\TEMP",
    "\\LUMAREX\\CODE\\DEF",
    "\\LUMAREX\\CLIENTS",
    "\\LUMAREX\\CLIENTS\\DOS",
    "\\LUMAREX\\CLIENTS\\DOS\\LAPI",
    "\\LUMAREX\\CLIENTS\\DOS\\REPORTER",
    "\\LUMAREX\\CLIENTS\\DOS\\CAS",
    "\\LUMAREX\\CLIENTS\\WINDOWS",
    "\\LUMAREX\\OUT",
    "\\LUMAREX\\OUT\\API",
    "\\LUMAREX\\OUT\\IMG",
    "\\LUMAREX\\OUT\\QUEUES",
    "\\LUMAREX\\IN",
    "\\LUMAREX\\IN\\IMG",
    "\\LUMAREX\\RESOURCE",
    "\\LUMAREX\\RESOURCE\\FONTS",
    "\\LUMAREX\\RESOURCE\\GRAPH",
    "\\LUMAREX\\RESOURCE\\FORM",
    "\\LUMAREX\\RESOURCE\\SIGN",
    "\\LUMAREX\\RESOURCE\\APPEND",
    "\\LUMAREX\\RESOURCE\\DATA",
    "\\LUMAREX\\RESOURCE\\COVER",
    "\\LUMAREX\\RESOURCE\\INCLUDE",
    "\\LUMAREX\\IMPORT",
    "\\LUMAREX\\CONVERT",
    "\\LUMAREX\\CONVERT\\PCL",
    "\\LUMAREX\\CONVERT\\PS",
    "\\LUMAREX\\SAMPLE",
};

constexpr uint8_t kDirectoryAttr = 0x10;
constexpr size_t kVolumeSuffix = 5;  // "\SYS:" after the server name

// A failed query, as for a missing path, counts as no directory. So does a plain file of that
// name, which then goes on to the creation attempt.
bool IsDirectory(const std::string& path) {
  auto attr = dos::machineDos().getAttributes(path);
  return attr.error == 0 && (attr.value & kDirectoryAttr) != 0;
}

bool Create(const std::string& path) {
  return dos::machineDos().makeDirectory(path) == 0;
}

// Yes tries the creation once, and after a failure the user may go on without the directory. No
// skips it without a log line. Any other answer leads to the abort question and, if that returns,
// to the same question again.
void EnsureInUpdate(const std::string& path) {
  for (;;) {
    Word answer = Question(InstallText(1016, path));
    if (answer == kAnswerYes) {
      if (!Create(path)) PathErrorQuestion(path);
      return;
    }
    if (answer == kAnswerNo) return;
    AbortQuestion();
  }
}

}  // namespace

// Returning means the user wants to continue without the path; the creation is not tried again.
void PathErrorQuestion(std::string_view path) {
  for (;;) {
    Word answer = Question(InstallText(3002, path));
    if (answer == kAnswerYes) return;
    if (answer == kAnswerNo) EndInstall(0);
    AbortQuestion();
  }
}

// The argument starts with a backslash, since the server root ends in a colon: "FS1\SYS:" and
// "\LUMAREX" give "FS1\SYS:\LUMAREX".
void EnsureDirectory(std::string_view d) {
  std::string root(std::string_view(State().serverRoot));
  std::string path = root + std::string(d);
  if (IsDirectory(path)) {
    LogLine("WARNING: Path already exists (" + path + ")");
    return;
  }
  if (State().updateMode) return EnsureInUpdate(path);
  if (Create(path)) return;
  LogLine("WARNING: Path creation failed (" + path + ")");
  PathErrorQuestion(path);
}

void BuildDirectoryTree() {
  for (std::string_view d : kTree) EnsureDirectory(d);
  std::string_view root = State().serverRoot;
  // Cuts the five characters of "\SYS:", so "FS1\SYS:" is logged as "SERVER=FS1". A root shorter
  // than that gives an empty name instead of a wrapped length. The line follows the warnings for
  // the paths and is missing if the user ended the program during them.
  LogLine("SERVER=" + std::string(root.substr(
                          0, root.size() >= kVolumeSuffix ? root.size() - kVolumeSuffix : 0)));
}

}  // namespace lx::install
