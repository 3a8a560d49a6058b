/*
 * Leads the user through setting up one line after another until the menu says to go on. A fresh
 * LineState carries the choices of a pass: the line comes first, then the driver, and the later
 * steps copy, write and edit files on the strength of both. The update mode enters through a
 * question that may skip all of this.
 */
#include "install/line_setup.h"

#include <optional>
#include <string>

#include "install/disk_copy.h"
#include "install/install_state.h"
#include "install/install_ui.h"
#include "install/line_files.h"
#include "install/line_steps.h"
#include "install/text_file_editor.h"
#include "install/tld_lines.h"
#include "toolkit/menu_box.h"
#include "toolkit/menu_item.h"

namespace lx::install {

namespace {

constexpr std::string_view kDriverDiskLabel = "Transport Layer";
constexpr Word kDriverQuestionText = 1017;
constexpr Word kReplaceIniText = 1018;
constexpr Word kMenuTitle = 5000;
constexpr Word kEditIni = 2;
// The separator takes position 3, so the last item is number 4.
constexpr Word kGoOn = 4;

std::string IniPath(int line) {
  return ServerPath(LineDirectory(line) + "TLD.INI");
}

// The driver files into the line directory; a TLD.INI the user wants to keep survives.
void CopyLineFiles(const LineState& state, bool replaceIni) {
  // Read into memory before the copy, because the driver's files may bring a TLD.INI of their own.
  std::optional<std::string> kept = replaceIni ? std::nullopt : ReadWholeFile(IniPath(state.line));
  CopyDriverFiles(state.driverDirectory, LineDirectory(state.line));
  // A file that is missing after the copy also differs from the kept text and is written back; an
  // unchanged one is left alone.
  if (kept && ReadWholeFile(IniPath(state.line)) != kept) WriteWholeFile(IniPath(state.line), *kept);
}

// The menu after a line: true when the installation goes on.
bool LineMenu(int line) {
  for (;;) {
    TMenu menu;
    menu.Title = InstallText(kMenuTitle);
    menu.Items = NewMenuItem(
        InstallText(5001), kItemReportsPosition,
        NewMenuItem(InstallText(5002), kItemReportsPosition,
                    NewSeparator(NewMenuItem(InstallText(5003), kItemReportsPosition))));
    Word choice = RunMenu(menu, nullptr, kGoOn);
    // Editing shows the menu again. Of the other choices only 4 gives true; the rest make
    // ConfigureLines start another line.
    if (choice != kEditIni) return choice == kGoOn;
    EditTextFile(IniPath(line));
  }
}

}  // namespace

// Returns whether the driver's TLD.INI may replace the line's own. Without an existing file there
// is nothing to ask; No keeps the file, and so does Esc when the abort question is declined.
bool CheckTarget(const LineState& state) {
  LogLine("\xFE TLD Target is: " + ServerPath("LUMAREX\\TLD\\" + LineName(state.line)));
  if (!FileExists(IniPath(state.line))) return true;
  Word answer = Question(InstallText(kReplaceIniText));
  if (answer == kAnswerYes) {
    LogLine("WARNING: TLD.INI replaced");
    return true;
  }
  if (answer == kAnswerEsc) AbortQuestion();
  return false;
}

void WriteCommandFile(int line) {
  WriteWholeFile(ServerPath(CommandFileName(line)),
                 CommandFileText(line, InstallText(5017), InstallText(5018)));
}

void ConfigureLines() {
  DetermineSourceRoot();
  DiskPrompt(SourcePath("\\INDEX.TL"), kDriverDiskLabel);
  for (;;) {
    LineState state;
    ChooseLine(state);
    // Asked before the driver is chosen, but acted on only in CopyLineFiles.
    bool replaceIni = CheckTarget(state);
    ChooseDriver(state);
    CopyLineFiles(state, replaceIni);
    WriteCommandFile(state.line);
    // Needs the driver directory from ChooseDriver and the entry count from ChooseLine.
    RecordImageFormat(state);
    EditLineSettings(state);
    // Comes after CopyLineFiles because it can only append to an existing TLD.INI.
    if (state.aio) AddAioInterface(state);
    if (LineMenu(state.line)) return;
  }
}

// Only Yes and No leave the loop; after Esc and a declined abort the question is put again.
void DriverQuestion() {
  for (;;) {
    Word answer = Question(InstallText(kDriverQuestionText));
    if (answer == kAnswerYes) {
      ConfigureLines();
      return;
    }
    if (answer == kAnswerNo) return;
    AbortQuestion();
  }
}

}  // namespace lx::install
