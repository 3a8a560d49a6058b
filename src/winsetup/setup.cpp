/*
 * Leads the installation from the start dialog to the closing one. RunSetup's message handler
 * fills the start dialog, and its Start button calls startInstallation, which copies the files
 * under a progress dialog and then lets finish create the group and make the registrations. One
 * SetupState, prepared by InitialState, carries the directories, the user's choices and the cancel
 * flag between the handlers, while a SetupEnd records the outcome.
 */
#include "winsetup/setup.h"

#include <memory>

#include "platform/windows/dialog.h"
#include "platform/windows/message_box.h"
#include "platform/windows/profile.h"
#include "platform/windows/windows_system.h"
#include "winsetup/file_copy.h"
#include "winsetup/program_group.h"
#include "winsetup/setup_dialogs.h"
#include "winsetup/win_ini_steps.h"

namespace lx::winsetup {

using namespace win;

namespace {

std::string withBackslash(std::string dir) {
  // An empty path becomes a lone backslash.
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

// A WIN.INI directory as the setup's 150-byte buffer takes it, with room for the
// backslash it may add. An empty entry counts as absent: it would send the files to the
// root of the current drive.
std::string presetDirectory(std::string_view key, const std::string& fallback) {
  std::string v = ProfileString("LXINSTALL", key, "", kDirectoryMax);
  return v.empty() ? fallback : v;
}

void fillGroups(Dialog& dlg, SetupEnd& end) {
  dlg.CheckButton(kIdAutoLoad, false);
  dlg.CheckButton(kIdDefaultPrinter, false);
  std::optional<std::vector<std::string>> groups = ProgramGroups();
  if (!groups) {
    MessageBox(&dlg, kDdeFailed, kDdeFailedCaption, MB_OK | MB_ICONSTOP);
    // The outcome must be set here, as RunSetup returns end and not the dialog's own result.
    end = SetupEnd::NoProgramManager;
    dlg.EndDialog(IDCANCEL);
    return;
  }
  for (const std::string& g : *groups) dlg.ComboAddString(kIdGroup, g);
  dlg.SetItemText(kIdGroup, kDefaultGroup);
}

void finish(SetupState& state, Dialog& start) {
  // The count of acknowledged strings is not used: a refused group does not keep the registrations
  // below from being made.
  CreateProgramGroup(state.groupName, state.destDirectory);
  start.SetFocusItem(kIdGroup);
  if (state.autoLoad) RegisterAutoLoad();
  RegisterPrinter(state.defaultPrinter);
  RecordFrontEndSettings(state.programDirectory + "SETUP.INF");
  Dialog::RunModal(ClosingDialog(), &start, [](Dialog& dlg, unsigned msg, unsigned id) {
    if (msg == WM_COMMAND && (id == IDOK || id == IDCANCEL)) dlg.EndDialog(IDOK);
    return msg == WM_COMMAND;
  });
}

void startInstallation(SetupState& state, Dialog& start, SetupEnd& end) {
  state.autoLoad = start.IsButtonChecked(kIdAutoLoad);
  state.defaultPrinter = start.IsButtonChecked(kIdDefaultPrinter);
  state.groupName = start.ItemText(kIdGroup, kGroupNameMax + 1);
  std::unique_ptr<Dialog> progress =
      Dialog::Create(ProgressDialog(), &start, [&state](Dialog& dlg, unsigned msg, unsigned id) {
        // Only sets a flag. The copy loop tests it before each file, so a file already being
        // copied is finished first.
        if (msg == WM_COMMAND && id == IDCANCEL) state.cancelled = true;
        if (msg == WM_PAINT) PaintProgressBar(dlg, state.percent);
        return msg == WM_COMMAND || msg == WM_PAINT;
      });
  if (!progress) {
    MessageBox(&start, kNoWindow, kNoWindowCaption, MB_OK | MB_ICONSTOP);
    end = SetupEnd::NoProgressWindow;
    start.EndDialog(IDCANCEL);
    return;
  }
  state.progress = progress.get();
  start.Enable(false);
  state.totalBlocks = TotalBlocks(state.sourceDirectory);
  for (const SetupFile& f : kSetupFiles) {
    if (state.cancelled) break;
    CopySetupFile(state, f);
    PumpMessages();  // the progress dialog's Cancel is read between files
  }
  // Cleared before the dialog is destroyed, so that the state keeps no dangling pointer.
  state.progress = nullptr;
  progress.reset();
  start.Enable(true);
  // A Cancel during the last file still counts, because messages are pumped after that one too.
  // The files copied so far stay, but the group and the registrations are skipped.
  if (state.cancelled) {
    end = SetupEnd::CopyCancelled;
  } else {
    finish(state, start);
    end = SetupEnd::Installed;
  }
  start.EndDialog(IDOK);
}

}  // namespace

SetupState InitialState() {
  SetupState s;
  std::string program = GetModuleFileName();
  size_t slash = program.rfind('\\');
  // Kept without its backslash, since the default source path adds one: C:\X\SETUP.EXE gives C:\X
  // and then C:\X\CLIENTS\WINDOWS\.
  std::string programDir = slash == std::string::npos ? std::string() : program.substr(0, slash);
  s.programDirectory = withBackslash(programDir);
  s.sourceDirectory = withBackslash(presetDirectory("SOURCEDIR", programDir + "\\CLIENTS\\WINDOWS"));
  s.destDirectory = withBackslash(presetDirectory("DESTDIR", GetWindowsDirectory()));
  return s;
}

SetupEnd RunSetup(SetupState& state) {
  RegisterPanelClasses();
  // Remains the result when the user leaves the dialog without starting.
  SetupEnd end = SetupEnd::Cancelled;
  Dialog::RunModal(StartDialog(), nullptr, [&](Dialog& dlg, unsigned msg, unsigned id) {
    if (msg == WM_INITDIALOG) {
      fillGroups(dlg, end);
      return true;
    }
    if (msg != WM_COMMAND) return false;
    if (id == static_cast<unsigned>(kIdStart) && !state.started) {
      // Set before the copying, which pumps messages inside this handler: a second Start or a
      // Cancel of the start dialog arriving meanwhile is ignored.
      state.started = true;
      startInstallation(state, dlg, end);
    } else if (id == static_cast<unsigned>(kIdCancel) && !state.started) {
      dlg.EndDialog(IDCANCEL);
    }
    return true;
  });
  return end;
}

}  // namespace lx::winsetup
