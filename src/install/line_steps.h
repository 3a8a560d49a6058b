// The steps of configuring one line, in the order the line configuration runs them, and
// the state they share for that line.
#pragma once

#include <string>
#include <string_view>

#include "install/install_state.h"

namespace lx::install {

struct LineState {
  int line = 0;         // 1 ... 64
  int entryCount = 0;   // entries of the line list: the existing lines plus the new one
  std::string driverName;
  std::string driverDirectory;  // "\NAME\"
  bool aio = false;
  std::string aioName;
  std::string aioText;
};

// A path below the server root; a path under the source root.
inline std::string ServerPath(std::string_view relative) {
  return std::string(std::string_view(State().serverRoot)) + std::string(relative);
}
inline std::string SourcePath(std::string_view relative) {
  return std::string(std::string_view(State().sourceRoot)) + std::string(relative);
}

// The line list and the choice of the line: fills line and entryCount.
void ChooseLine(LineState& state);
// Logs the target; with an existing TLD.INI asks question 1018. True when TLD.INI may be
// replaced (it did not exist or the user agreed).
bool CheckTarget(const LineState& state);
// The driver list, again after the OEM entry with the OEM disk's list: fills the driver's
// name, directory and AIO flag and makes sure the line directory exists.
void ChooseDriver(LineState& state);
// SYSTEM\TLDnn.NCF; a write error is ignored.
void WriteCommandFile(int line);
// FORMAT.INF of the driver into LUMAREX.DAT, with the CAS warnings.
void RecordImageFormat(const LineState& state);
// The line settings form and TLD.CFG.
void EditLineSettings(const LineState& state);
// The serial interface of an AIO driver, appended to TLD.INI.
void AddAioInterface(LineState& state);

// Creates the line directory below the server root when it does not exist.
void EnsureLineDirectory(int line);

}  // namespace lx::install
