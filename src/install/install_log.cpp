// The install log SETUP.INF in the service directory of the chosen server.
#include <string>

#include "install/install_state.h"
#include "install/install_ui.h"
#include "shared/streams.h"

namespace lx::install {

namespace {

// The log's DOS path; "" before a server has been chosen.
std::string LogPath() {
  if (State().serverRoot.empty()) return {};
  return std::string(std::string_view(State().serverRoot)) + "LUMAREX\\SETUP.INF";
}

}  // namespace

void LogLine(std::string_view line) {
  std::string path = LogPath();
  if (path.empty()) return;
  uint16_t handle = 0;
  if (DateiOeffnen(path, 1, handle) != 0 && Dateierstellen(path, 0, handle) != 0) return;
  std::string text(line);
  text += "\r\n";
  uint32_t end = 0;
  uint16_t written = 0;
  uint16_t error = DateiZeigerSetzen(handle, 0, 2, end);
  if (error == 0)
    error = DateiBeschreiben(handle, text.data(), static_cast<uint16_t>(text.size()), written);
  uint16_t closed = DateiSchliessen(handle);
  if (error != 0 || closed != 0 || written != text.size()) {
    ErrorSound();
    InstallNotice(InstallText(1001));
    EndInstall(0);
  }
}

}  // namespace lx::install
