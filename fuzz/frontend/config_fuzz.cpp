// The configuration text and the files the front end reads at start: any bytes as the
// command line, as LXDOS.INI and as LXDOS.DAT must give a bounded, upper-cased parameter
// text, a server name taken from it without blanks, at most the INI's first 130 bytes
// read, and a settings record with its corrections applied.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "frontend/core/program.h"
#include "frontend/core/settings.h"
#include "platform/dos/dos.h"

namespace {

using namespace lx;

struct Drive {
  std::string root;
  Drive() {
    std::string templ = (std::filesystem::temp_directory_path() / "lxfuzz-core-XXXXXX").string();
    root = ::mkdtemp(templ.data()) ? templ : "";
    std::filesystem::create_directories(root + "/LUMAREX");
    dos::machineDos().mapDrive(2, dos::DriveMapping::host(root));
    dos::machineDos().selectDrive(2);
  }
  ~Drive() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream(root + "/LUMAREX/" + name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

void require(bool ok) {
  if (!ok) std::abort();
}

void checkParameterText(std::string_view commandLine, std::string_view ini) {
  std::string text = core::ParameterText(commandLine, ini);
  require(text.size() <= core::kParameterMax);
  for (char c : text) require(c < 'a' || c > 'z');
  if (commandLine.empty()) require(text.find_first_of("\r\n") == std::string::npos);
  std::string server = core::ConfiguredServer(text);
  require(server.find(' ') == std::string::npos);
  require(server.empty() || text.find(server) != std::string::npos);
}

void checkSettings() {
  core::Settings s;
  core::LoadOrSave(s, core::kLoad);
  require(s.scanInterval() != 0);
  require(s.maxEntries() <= 16000);
  require(s.filterBits() != 0);
  require(s.wrapLength() != 0);
  require(s.standardPhoneBook() != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Drive drive;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  core::program().programDir = "C:\\LUMAREX\\";
  checkParameterText(bytes.substr(0, core::kParameterMax), "");
  checkParameterText("", bytes);
  drive.write("LXDOS.INI", bytes);
  std::string start = core::ReadIniStart(core::program().programDir);
  require(start.size() <= core::kParameterMax + 2 && bytes.substr(0, start.size()) == start);
  checkParameterText("", start);
  drive.write(core::program().userIdText + ".DAT", bytes);
  checkSettings();
  return 0;
}
