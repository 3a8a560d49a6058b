// The setup's texts (ANSI), its file list and the names it uses in WIN.INI.
#pragma once

#include <array>
#include <string_view>

#include "platform/windows/ansi.h"

namespace lx::winsetup {

using namespace lx::win::literals;

// The string table, loaded by number.
inline constexpr std::string_view kTextFile = "Datei"_ansi;                              // 1
inline constexpr std::string_view kTextIncomplete = "nicht vollstängig kopiert."_ansi;   // 2
inline constexpr std::string_view kTextNotCreatable = "kann nicht erstellt werden."_ansi; // 3
inline constexpr std::string_view kTextNotFound = "nicht gefunden."_ansi;                // 4
inline constexpr std::string_view kTextHelpTitle = "Lumarex Hilfe"_ansi;                 // 5
inline constexpr std::string_view kTextWarning = "Warnung"_ansi;                         // 6
// %s takes the file name.
inline constexpr std::string_view kTextOverwrite =                                       // 7
    "Die Datei mit dem Namen %s existiert bereits.\x0ASoll diese Datei überschrieben werden"_ansi;

inline constexpr std::string_view kDdeFailed = "DDE connection not possible.";
inline constexpr std::string_view kDdeFailedCaption = "Problem";
inline constexpr std::string_view kErrorCaption = "ERROR";
inline constexpr std::string_view kNoWindow = "Fenster Kann nicht erzeugt werden";
inline constexpr std::string_view kNoWindowCaption = "FEHLER";

inline constexpr std::string_view kDefaultGroup = "Zelko Lumarex";
inline constexpr std::string_view kApplicationName = "Install";
inline constexpr std::string_view kWindowClass = "LXSETUP";
// StartDialog and RegisterPanelClasses both use these two constants, so the names in the template
// and the registration stay equal.
inline constexpr std::string_view kFrameClass = "LXSPGWFrame";
inline constexpr std::string_view kBitmapClass = "LXSPGWBMP";

// What happens to a file that exists at the destination.
enum class CopyMode : char { Overwrite = ' ', Keep = '!', Ask = '?' };

struct SetupFile {
  std::string_view name;
  CopyMode mode;
};

// The array size has to follow the list: an extra entry does not compile, while a missing one
// leaves an element with an empty name.
inline constexpr std::array<SetupFile, 9> kSetupFiles = {{
    {"UNIDRV.HLP", CopyMode::Keep},
    {"LUMAREX.DRV", CopyMode::Overwrite},
    {"UNIDRV.DLL", CopyMode::Keep},
    {"LXWIN.EXE", CopyMode::Overwrite},
    {"LXVIEW.EXE", CopyMode::Overwrite},
    {"NWCALLS.DLL", CopyMode::Ask},
    {"NWIPXSPX.DLL", CopyMode::Ask},
    {"LXWIN.HLP", CopyMode::Overwrite},
    {"LAPI.DLL", CopyMode::Overwrite},
}};

// Limits of the setup's buffers.
inline constexpr int kDirectoryMax = 150;
inline constexpr int kGroupNameMax = 100;
// The load line is first read with one byte more than this; RegisterAutoLoad's read doubles the
// size for as long as the buffer comes back full.
inline constexpr int kLoadLineMax = 200;
inline constexpr size_t kBlockSize = 4096;

// WIN.INI.
inline constexpr std::string_view kPrinterName = "Zelko Lumarex";
// RegisterPrinter deletes the entries under this name and also looks for it in the default device.
inline constexpr std::string_view kOldPrinterName = "Lumarex v3.0";
// Windows names a printer's section after the printer and its port, so this has to agree with
// kPrinterName and the port in the values below.
inline constexpr std::string_view kPrinterSection = "Zelko Lumarex,SERVER";
inline constexpr std::string_view kOldPrinterSection = "Lumarex v3.0,SERVER";
// Driver, port and two timeouts in seconds; the [devices] value has just the driver and port.
inline constexpr std::string_view kPrinterPortsValue = "LUMAREX,SERVER,15,45";
inline constexpr std::string_view kDevicesValue = "LUMAREX,SERVER";
// Printer name, driver and port, matching the entries above.
inline constexpr std::string_view kDefaultDeviceValue = "Zelko Lumarex,LUMAREX,SERVER";
// Copied from the old printer's section before that is deleted. "Brush" is then overwritten with a
// fixed value.
inline constexpr std::array<std::string_view, 5> kDriverSettings = {
    "Print Quality", "Orientation", "Brush", "Paper Size", "Y Resolution"};
// LoadValueWithFrontEnd searches for this name as a lower case literal of its own, so a new name
// has to be changed there as well.
inline constexpr std::string_view kFrontEnd = "LXWIN.EXE";
// Applies when WIN.INI has no MaxEntries yet.
inline constexpr std::string_view kDefaultMaxEntries = "500";

}  // namespace lx::winsetup
