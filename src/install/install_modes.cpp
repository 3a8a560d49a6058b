/*
 * Carries out the three installation modes on the server already chosen in the shared state. The
 * complete and the update mode first prove that the server can be written, then build the
 * directory tree and copy both layers before turning to the line drivers. The complete mode also
 * asks about overwriting and a backup and takes the customer's data. The flags globalOverwrite and
 * updateMode in State() hold for the length of a mode and are cleared at its end. A failed trustee
 * test or a refused overwrite leaves through EndInstall and does not come back to the mode.
 */
#include "install/install_modes.h"

#include <array>
#include <string>

#include "install/customer_form.h"
#include "install/disk_copy.h"
#include "install/install_state.h"
#include "install/install_ui.h"
#include "install/line_setup.h"
#include "install/server_choice.h"
#include "install/server_tree.h"
#include "shared/streams.h"

namespace lx::install {

namespace {

constexpr Byte kCopyQuiet = 254;        // plain copy without progress drawing
constexpr Byte kCopySkipMissing = 255;  // plain copy that skips a missing source
constexpr uint32_t kBackupRunTotal = 500000;

constexpr std::array<std::string_view, 6> kSystemModules = {
    "CLIB.NLM", "AIO.NLM", "AIOCOMX.NLM", "AIOCOMX.450", "AIOCOMX.550", "AIOCOM.NCF",
};

// Adds no separator, since the root ends with the volume's colon: "FS1\SYS:" and "SYSTEM\BACKUP"
// give "FS1\SYS:SYSTEM\BACKUP".
std::string ServerPath(std::string_view relative) {
  return std::string(std::string_view(State().serverRoot)) + std::string(relative);
}

void LogServerVersion() {
  LogLine("\xFE Server' Version is" + VersionNumber(State().serverMajor, State().serverMinor));
}

// Asks `text` until it is answered with Yes or No (Esc asks the abort question).
bool AskYesNo(std::string_view text) {
  for (;;) {
    Word answer = Question(text);
    if (answer == kAnswerYes) return true;
    if (answer == kAnswerNo) return false;
    AbortQuestion();
  }
}

// The handle is closed before the write is judged, so a failed write leaves none open. Success
// needs all 4 bytes, a clean close and a working delete.
bool WriteTestFile(const std::string& path) {
  uint16_t handle = 0;
  if (Dateierstellen(path, 0, handle) != 0) return false;
  uint16_t written = 0;
  uint16_t error = DateiBeschreiben(handle, "TEST", 4, written);
  uint16_t closed = DateiSchliessen(handle);
  return error == 0 && written == 4 && closed == 0 && DateiLoeschen(path) == 0;
}

// Without LUMAREX below the root no question is asked and the flag stays as it is. No ends the
// program, so after a question only Yes returns.
void OverwriteQuestion() {
  if (!ExistDatei(ServerPath("LUMAREX"), AnyFileAttr)) return;
  if (!AskYesNo(InstallText(1008))) EndInstall(0);
  State().globalOverwrite = true;
  LogLine("\xFE Global overwrite permission given by user");
}

void CopyLayers() {
  ProcessIndex("\\INDEX.SL", "INSTALLATION (Service Layer)");
  ProcessIndex("\\INDEX.FL", "Frontend Layer");
}

}  // namespace

void TrusteeTest() {
  if (!WriteTestFile(ServerPath("SYSTEM\\LUMAREX.ZLK"))) {
    LogLine("HALT: Please check trustees on server");
    ErrorSound();
    InstallNotice(InstallText(1004), InstallText(1003));
    EndInstall(0);
  }
  LogLine("\xFE Trustee-test on server successful completed");
}

void BackupSystemModules() {
  if (!AskYesNo(InstallText(1013))) {
    LogLine("WARNING: Backup not proceeded.");
    return;
  }
  LogLine("\xFE Backup of system files to SYS:SYSTEM\\BACKUP created");
  EnsureDirectory("SYSTEM\\BACKUP");
  OpenProgress();
  for (std::string_view module : kSystemModules) {
    std::string source = ServerPath("SYSTEM\\" + std::string(module));
    // Set anew for each module: the progress starts at 0 and runs against the fixed 500000, not
    // against the module's real size.
    State().bytesDone = 0;
    State().bytesTotal = kBackupRunTotal;
    State().fileInWork = source;
    PlainCopy(source, "SYSTEM\\BACKUP\\" + std::string(module), kCopySkipMissing, 0, true, true);
  }
  CloseProgress();
  InstallNotice(InstallText(1015, ServerPath("SYSTEM\\BACKUP")));
}

void CompleteInstallation() {
  LogServerVersion();
  TrusteeTest();
  OverwriteQuestion();
  BackupSystemModules();
  BuildDirectoryTree();
  LogLine("\xFE Complete installation requested");
  DetermineSourceRoot();
  PlainCopy(std::string(std::string_view(State().sourceRoot)) + "\\CODE\\LUMAREX.DAT",
            "LUMAREX\\CODE\\LUMAREX.DAT", kCopyQuiet, 0, false, false);
  CustomerForm();
  CopyLayers();
  ConfigureLines();
  // State() outlives the mode; without this the permission would still hold for a mode started
  // later in the same run.
  State().globalOverwrite = false;
  InstallNotice(InstallText(9001), InstallText(9000));
}

void UpdateInstallation() {
  // Raised before the directory work, because EnsureDirectory logs and asks differently in update
  // mode.
  State().updateMode = true;
  LogServerVersion();
  TrusteeTest();
  BuildDirectoryTree();
  LogLine("\xFE Update installation requested");
  CopyLayers();
  DriverQuestion();
  State().updateMode = false;
}

void AddLineInstallation() {
  LogLine("\xFE Line configuration requested");
  ConfigureLines();
}

}  // namespace lx::install
