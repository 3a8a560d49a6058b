// The source root: "\DISKS" for a CD copy, else drive A: or B: from the parameter, the
// program's own drive, the current drive, or the user's answer.
#include "install/source_root.h"

#include "install/install_state.h"
#include "install/install_ui.h"
#include "platform/dos/dos.h"
#include "shared/streams.h"
#include "toolkit/key_labels.h"
#include "toolkit/message_box.h"

namespace lx::install {

namespace {

bool OnDiskDrive(std::string_view root) {
  return !root.empty() && (root[0] == 'A' || root[0] == 'B');
}

// The drive question 3004: "A:", "B:", or the end of the program after Esc.
std::string_view AskDrive() {
  AttentionSound();
  TLabelItem* esc = NewLabel("", KESC, kAnswerEsc);
  TLabelItem* labels = NewCharLabel(InstallText(3005), 'A', kAnswerYes,
                                    NewCharLabel(InstallText(3006), 'B', kAnswerNo, esc));
  Word answer = WarningBox(InstallText(3004), labels);
  if (answer == kAnswerYes) return "A:";
  if (answer == kAnswerNo) return "B:";
  EndInstall(0);
}

}  // namespace

bool CdCopyPresent() {
  return ExistDatei(kCdMarker, AnyFileAttr);
}

std::string DriveOfPath(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
  return {};
}

void DetermineSourceRoot() {
  Str<80>& root = State().sourceRoot;
  if (CdCopyPresent()) {
    root = "\\DISKS";
    return;
  }
  if (root.size() < 2) root = "  ";
  if (!OnDiskDrive(root)) {
    std::string drive = DriveOfPath(dos::machineDos().programPath());
    if (!drive.empty()) root = drive;
  }
  if (!OnDiskDrive(root)) {
    dos::Dos& dos = dos::machineDos();
    std::string current(1, static_cast<char>('A' + dos.currentDrive()));
    current += ":\\";
    if (auto dir = dos.currentDirectory(0)) current += dir.value;
    root = current.substr(0, 2);
    if (current == kDistributionDirectory) root = "A:";
  }
  if (!OnDiskDrive(root)) root = AskDrive();
}

}  // namespace lx::install
