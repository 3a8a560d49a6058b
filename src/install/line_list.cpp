// The line list: one entry per existing line directory with the driver its TLD.CFG names,
// then the entry for a new line.
#include <string>
#include <vector>

#include "install/line_dialogs.h"
#include "install/line_files.h"
#include "install/line_steps.h"
#include "install/tld_config.h"
#include "install/tld_lines.h"

namespace lx::install {

namespace {

constexpr std::string_view kListTitle = "LINE";
constexpr std::string_view kUnknownDriver = "unbekannt";
constexpr Word kNewLineText = 5016;

// Drops one trailing backslash, "A\B\" becoming "A\B", because the directory is looked up by its
// bare name.
std::string WithoutLastBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// A line without a readable TLD.CFG still gets an entry; leaving it out would shift the later
// positions away from their line numbers.
std::string ExistingLineEntry(int line) {
  TldConfig config;
  if (!ReadTldConfig(ServerPath(LineDirectory(line) + "TLD.CFG"), config))
    return LineListEntry(line, kUnknownDriver);
  return LineListEntry(line, config.DriverName());
}

}  // namespace

void EnsureLineDirectory(int line) {
  std::string directory = WithoutLastBackslash(LineDirectory(line));
  if (!DirectoryExists(ServerPath(directory))) EnsureDirectory(directory);
}

void ChooseLine(LineState& state) {
  std::vector<std::string> entries;
  for (int line = 1; line <= kMaxLines; ++line) {
    if (!DirectoryExists(ServerPath(WithoutLastBackslash(LineDirectory(line))))) {
      entries.push_back(InstallText(kNewLineText));
      break;
    }
    entries.push_back(ExistingLineEntry(line));
  }
  // Counts the new-line entry too; RecordImageFormat takes more than 1 as a sign of other lines.
  state.entryCount = static_cast<int>(entries.size());
  state.line = entries.size() == 1 ? 1 : ChooseEntry(kListTitle, entries);
}

}  // namespace lx::install
