// File, path and drive selection on two drives made for the showcase: C: and D: are
// host directories of a small temporary tree that is removed when the showcase ends.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "demos.h"
#include "platform/dos/dos.h"
#include "shared/cp437.h"
#include "toolkit/drive_select.h"
#include "toolkit/file_select.h"
#include "toolkit/path_select.h"

namespace lx::showcase {
namespace {

namespace fs = std::filesystem;

// Root of the temporary tree, shared by MakeDemoDrives and RemoveDemoDrives; empty means there is
// nothing to remove.
fs::path demoRoot;

void Write(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

}  // namespace

void MakeDemoDrives() {
  // The process id keeps showcases running at the same time apart; the removal below clears a tree
  // left under the same id.
  demoRoot = fs::temp_directory_path() / ("lx-showcase-" + std::to_string(getpid()));
  fs::remove_all(demoRoot);
  Write(demoRoot / "c" / "AUTOEXEC.BAT", "@echo off\r\n");
  Write(demoRoot / "c" / "CONFIG.SYS", "FILES=20\r\n");
  Write(demoRoot / "c" / "LUMAREX" / "LIESMICH.TXT", "Willkommen.\r\n");
  Write(demoRoot / "c" / "LUMAREX" / "POST" / "BRIEF1.TXT", "Sehr geehrte Damen und Herren,\r\n");
  Write(demoRoot / "c" / "LUMAREX" / "POST" / "BRIEF2.TXT", "Hallo,\r\n");
  Write(demoRoot / "d" / "DATEN" / "KUNDEN.DAT", std::string(1234, 'x'));
  dos::Dos& d = dos::machineDos();
  // Drive numbers count from A: as 0, so 2 is C: and 3 is D:.
  d.mapDrive(2, dos::DriveMapping::host((demoRoot / "c").string()));
  d.mapDrive(3, dos::DriveMapping::host((demoRoot / "d").string()));
  // C: has to be mapped before it is selected, and the directory must exist by now; the selection
  // demos start from there.
  d.selectDrive(2);
  d.changeDirectory("C:\\LUMAREX");
}

void RemoveDemoDrives() {
  // Makes a second call, or one without MakeDemoDrives, do nothing.
  if (demoRoot.empty()) return;
  dos::Dos& d = dos::machineDos();
  d.unmapDrive(2);
  d.unmapDrive(3);
  std::error_code ignored;
  // With an error code this overload reports failure without throwing a filesystem error, so the
  // root is still cleared.
  fs::remove_all(demoRoot, ignored);
  demoRoot.clear();
}

void FileDemo() {
  String name;
  if (SelectFile(name, "*.*", true, false)) ShowResult("Datei: " + name.str());
}

void PathDemo() {
  String path;
  if (SelectPath(path)) ShowResult("Pfad: " + path.str());
}

void DriveDemo() {
  // The result is read back from the current directory, not returned by the selection.
  if (SelectDrive()) ShowResult("Laufwerk: " + CurrentDosDir().str());
}

}  // namespace lx::showcase
