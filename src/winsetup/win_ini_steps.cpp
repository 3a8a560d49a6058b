#include "winsetup/win_ini_steps.h"

#include <algorithm>

#include "platform/windows/ansi.h"
#include "platform/windows/profile.h"
#include "winsetup/setup_inf.h"
#include "winsetup/setup_texts.h"

namespace lx::winsetup {

using namespace win;

namespace {

constexpr int kValueMax = 256;
constexpr int kServerMax = 80;

// [windows] load as a whole: a line that fills the setup's 200-character buffer is read
// again with room for all of it, so that writing it back loses nothing.
std::string loadLine() {
  for (int size = kLoadLineMax + 1;; size *= 2) {
    std::string load = ProfileString("windows", "load", "", size);
    if (static_cast<int>(load.size()) < size - 1) return load;
  }
}

}  // namespace

std::string LoadValueWithFrontEnd(std::string_view load) {
  std::string value = ansiLower(load);
  for (size_t at = value.find("lxwin.exe"); at != std::string::npos; at = value.find("lxwin.exe")) {
    size_t start = value.find_last_of(" =", at);
    start = start == std::string::npos ? 0 : start;
    size_t end = std::min(value.find(' ', at), value.size());
    value.erase(start, end - start);
  }
  // The blank a removed first word leaves in front is dropped; a profile read trims it
  // anyway, so the value reads the same.
  size_t first = value.find_first_not_of(' ');
  value = first == std::string::npos ? std::string() : value.substr(first);
  value += std::string(value.empty() ? "" : " ") + std::string(kFrontEnd);
  return ansiLower(value);
}

void RegisterAutoLoad() {
  WriteProfileString("windows", "load", LoadValueWithFrontEnd(loadLine()));
}

void RegisterPrinter(bool makeDefault) {
  WriteProfileString("PrinterPorts", kPrinterName, kPrinterPortsValue);
  WriteProfileString("devices", kPrinterName, kDevicesValue);
  WriteProfileString("PrinterPorts", kOldPrinterName, std::nullopt);
  WriteProfileString("devices", kOldPrinterName, std::nullopt);
  for (std::string_view setting : kDriverSettings) {
    std::string v = ProfileString(kOldPrinterSection, setting, ";", kValueMax);
    if (v.empty() || v.front() != ';') WriteProfileString(kPrinterSection, setting, v);
  }
  WriteProfileString(kOldPrinterSection, std::nullopt, std::nullopt);
  WriteProfileString(kPrinterSection, "Brush", "2");
  std::string device = ProfileString("windows", "device", "", kValueMax);
  if (device.find(kOldPrinterName) != std::string::npos || makeDefault)
    WriteProfileString("windows", "device", kDefaultDeviceValue);
}

void RecordFrontEndSettings(std::string_view setupInfPath) {
  WriteProfileString("LUMAREX", std::nullopt, std::nullopt);
  WriteProfileString("LXWIN", "MaxEntries", ProfileString("LXWIN", "MaxEntries", kDefaultMaxEntries, kValueMax));
  std::string server = ProfileString("LXWIN", "Server", "", kServerMax);
  if (server.empty()) server = ProfileString("LXWIN", "APIName", "", kServerMax);
  if (server.empty()) server = ServerNameFromSetupInf(setupInfPath);
  WriteProfileString("LXWIN", "Server", server);
  WriteProfileString("LXWIN", "APIName", std::nullopt);
}

}  // namespace lx::winsetup
