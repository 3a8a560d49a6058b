// The serial interface of a driver that works through the AIO services: chosen from the
// driver disk's INDEX.AIO and appended to the line's TLD.INI.
#include <string>
#include <vector>

#include "install/line_dialogs.h"
#include "install/line_files.h"
#include "install/line_steps.h"
#include "install/index_files.h"
#include "install/tld_lines.h"
#include "shared/strings.h"

namespace lx::install {

namespace {

constexpr Word kAttentionTitle = 5020;
constexpr Word kAioHintText = 5026;
constexpr Word kAioListTitle = 5027;
constexpr Word kNotAppendableText = 5028;

}  // namespace

// Works on a TLD.INI that is already in the line directory, so it has to run after the driver
// files are copied.
void AddAioInterface(LineState& state) {
  TitledBox(kAttentionTitle, kAioHintText);
  DetermineSourceRoot();
  // An unreadable index and an empty one are treated alike. Both must return here, because
  // ChooseEntry never returns from an empty list.
  std::vector<AioEntry> interfaces =
      ReadAioList(SourcePath("\\INDEX.AIO")).value_or(std::vector<AioEntry>{});
  if (interfaces.empty()) {
    TitledBox(kAttentionTitle, kNotAppendableText);
    return;
  }
  std::vector<std::string> names;
  names.reserve(interfaces.size());
  for (const auto& i : interfaces) names.push_back(i.name.str());
  // ChooseEntry counts from 1, so entry 1 is element 0. The reference stays valid as long as
  // `interfaces` does.
  const AioEntry& chosen =
      interfaces[static_cast<size_t>(ChooseEntry(InstallText(kAioListTitle), names) - 1)];
  state.aioName = chosen.name.str();
  state.aioText = chosen.text.str();
  EnsureLineDirectory(state.line);
  std::string ini = ServerPath(LineDirectory(state.line) + "TLD.INI");
  // AppendToFile does not create the file: a missing TLD.INI ends in the same notice as a failed
  // write, and the two log lines are left out.
  if (!AppendToFile(ini, AioIniSection(state.aioName, state.aioText))) {
    TitledBox(kAttentionTitle, kNotAppendableText);
    return;
  }
  LogLine("\xFE Selected AIO driver was \xAF" + state.aioName + "\xAE");
  LogLine("\xFE Changes to TLD.INI: " + state.aioText);
}

}  // namespace lx::install
