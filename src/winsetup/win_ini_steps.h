// The setup's changes to WIN.INI after the files are copied.
#pragma once

#include <string>
#include <string_view>

namespace lx::winsetup {

// The [windows] load value with the front end: lower case, every word holding
// "lxwin.exe" removed with the blank or "=" before it, "lxwin.exe" appended.
std::string LoadValueWithFrontEnd(std::string_view load);

// [windows] load gets the front end.
void RegisterAutoLoad();
// The printer entries, the old printer's settings taken over, the default printer.
void RegisterPrinter(bool makeDefault);
// [LUMAREX] deleted, [LXWIN] MaxEntries kept or "500", [LXWIN] Server from Server,
// APIName or SETUP.INF at `setupInfPath`, APIName deleted.
void RecordFrontEndSettings(std::string_view setupInfPath);

}  // namespace lx::winsetup
