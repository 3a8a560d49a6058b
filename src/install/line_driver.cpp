// The driver choice from the driver disk's INDEX.TL, and the OEM driver disk.
#include <string>
#include <vector>

#include "install/disk_copy.h"
#include "install/line_dialogs.h"
#include "install/line_steps.h"
#include "install/index_files.h"
#include "install/tld_driver_field.h"

namespace lx::install {

namespace {

constexpr std::string_view kListTitle = "Transport Layer Driver";
constexpr Word kOemDiskLabel = 5024;

// The list of the disk in the drive, read anew; the chosen entry.
DriverEntry ChooseIndexEntry() {
  DetermineSourceRoot();
  std::vector<DriverEntry> drivers =
      ReadDriverList(SourcePath("\\INDEX.TL")).value_or(std::vector<DriverEntry>{});
  std::vector<std::string> names;
  names.reserve(drivers.size());
  for (const auto& d : drivers) names.push_back(d.name.str());
  return drivers[static_cast<size_t>(ChooseEntry(kListTitle, names) - 1)];
}

}  // namespace

void ChooseDriver(LineState& state) {
  for (;;) {
    DriverEntry entry = ChooseIndexEntry();
    DriverField field = ParseDriverField(entry.directory);
    state.aio = field.aio;
    if (field.aio) LogLine("\xFE AIO device configured");
    state.driverDirectory = field.directory;
    state.driverName = field.oem ? std::string(kOemMarker) : entry.name.str();
    EnsureLineDirectory(state.line);
    LogLine("\xFE Line driver is " + state.driverName);
    if (!field.oem) return;
    DiskPrompt(SourcePath("\\INDEX.OEM"), InstallText(kOemDiskLabel));
  }
}

}  // namespace lx::install
