#include "winsetup/win_ini_steps.h"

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
  std::string out;
  size_t pos = 0;
  while (pos < value.size()) {
    size_t start = pos;
    while (start < value.size() && (value[start] == ' ' || value[start] == '=')) ++start;
    size_t end = value.find(' ', start);
    if (end == std::string::npos) end = value.size();
    std::string_view word = std::string_view(value).substr(start, end - start);
    if (word.find("lxwin.exe") == std::string_view::npos)
      out += value.substr(pos, end - pos);
    else if (start > pos + 1)
      out += value.substr(pos, start - pos - 1);  // blanks before the separator stay
    pos = end;
  }
  size_t first = out.find_first_not_of(' ');
  out = first == std::string::npos ? std::string() : out.substr(first);
  out += std::string(out.empty() ? "" : " ") + std::string(kFrontEnd);
  return ansiLower(out);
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
