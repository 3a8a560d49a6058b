#include "frontend/core/exit_handling.h"

#include <cstdio>
#include <span>

#include "frontend/api/connection.h"
#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "shared/cp437.h"
#include "toolkit/commands.h"
#include "toolkit/key_labels.h"
#include "toolkit/keyboard.h"
#include "toolkit/message_box.h"

namespace lx::core {

using namespace lx::literals;

namespace {

constexpr int kOverlayReadError = 209;
bool savedBreakCheck = false;

std::string Format(const char* pattern, auto... values) {
  char buffer[256];
  int n = std::snprintf(buffer, sizeof buffer, pattern, values...);
  return std::string(buffer, n < 0 ? 0 : static_cast<size_t>(n));
}

// A warning box with one button; Esc leaves it with 11.
Word OneButtonWarning(std::string_view text, TLabelItem* button) {
  FlushKeyboard();
  TMsgWin box(1, WarnTitle, text, true);
  box.UseLabels(button);
  box.BindKey(KESC, cmCancel);
  return box.RunModal();
}

bool Reopenable(uint16_t error) {
  return error == 5 || error == 6 || error == 162;
}

}  // namespace

void EndProgram(int code) {
  throw ProgramEnd{code, 0, 0};
}

std::string FatalErrorText(int code, uint16_t segment, uint16_t offset) {
  static constexpr std::string_view kPattern =
      "Es ist ein schwerer Fehler aufgetreten.\xFCProgramm wird abgebrochen!\xFC"
      "Fehler\xFA: ~%d~\xFC"
      "Addr\xFA\xFA\xFA: ~%04x:%04x~"_cp;
  return Format(std::string(kPattern).c_str(), code, unsigned{segment}, unsigned{offset});
}

int ExitProcedure(const ProgramEnd& end) {
  if (end.code == kOverlayReadError || end.code == 0) return 0;
  WarningBox(FatalErrorText(end.code, end.segment, end.offset), NewCancelLabel());
  return 0;
}

void StartErrorHandling() {
  savedBreakCheck = pc::machine().dos.breakCheck;
  pc::machine().dos.breakCheck = false;
  api::setExitPath([](int code) { EndProgram(code); });
}

void RestoreBreakState() {
  pc::machine().dos.breakCheck = savedBreakCheck;
}

bool ContinueQuestion(int code) {
  std::string text = Format(
      std::string(
          "Es ist ein Fehler aufgetreten. (~%d~)\xFC\xFCWollen Sie die Arbeit fortsetzen?"_cp)
          .c_str(),
      code);
  return OneButtonWarning(text, NewLabel("~\x11\xD9~-Fortsetzen", KRet, cmYes)) == cmYes;
}

int OverlayMedium(uint8_t memoryUse, uint32_t emsFree, uint32_t xmsFree) {
  switch (memoryUse) {
    case 1:
      return kOverlayConventional;
    case 2:
      return emsFree >= kOverlayRequirement ? kOverlayEms : kOverlayConventional;
    case 3:
      return xmsFree >= kOverlayRequirement ? kOverlayXms : kOverlayConventional;
    case 0:
      if (emsFree > kOverlayRequirement && emsFree > xmsFree) return kOverlayEms;
      if (xmsFree > kOverlayRequirement) return kOverlayXms;
      return kOverlayConventional;
    default:
      return kOverlayConventional;
  }
}

bool OverlayFile::TryOpen(const std::string& path) {
  auto opened = dos::machineDos().open(path, dos::kAccessRead);
  if (!opened.ok()) return false;
  Close();
  name_ = path;
  handle_ = opened.value;
  open_ = true;
  return true;
}

bool OverlayFile::Start(std::string_view programPath) {
  std::string path(programPath.substr(0, kOverlayNameMax));
  if (TryOpen(path)) return true;
  return TryOpen(path.substr(0, path.find('.')) + ".OVR");
}

bool OverlayFile::Reopen() {
  auto full = dos::machineDos().fullPath(name_);
  if (!full.ok()) return false;
  if (open_) dos::machineDos().close(handle_);  // it may be stale; its number may come back
  open_ = false;
  auto opened = dos::machineDos().open(full.value, dos::kAccessRead);
  if (!opened.ok()) return false;
  handle_ = opened.value;
  open_ = true;
  return true;
}

uint16_t OverlayFile::RecoverRead(const std::function<uint16_t(uint16_t)>& read,
                                  const std::function<bool(uint16_t)>& retry) {
  bool reopened = false;  // one reopening per failure; a second one goes to the question
  for (;;) {
    uint16_t result = read(handle_);
    if (result == 0) return 0;
    if (Reopenable(result) && !reopened && Reopen()) {
      reopened = true;
      continue;
    }
    if (!retry(result)) return result;
    reopened = false;
  }
}

void OverlayFile::Close() {
  if (open_) dos::machineDos().close(handle_);
  open_ = false;
}

OverlayFile& overlayFile() {
  static OverlayFile file;
  return file;
}

bool AskOverlayRetry(uint16_t error) {
  std::string text =
      Format("Teile der Overlaydatei k\x94nnen nicht\xFCnachgeladen werden.  (%d)", int{error});
  return OneButtonWarning(text, NewCharLabel("~W~-Wiederholen", 'W', cmYes)) == cmYes;
}

void WriteOverlayGiveUp() {
  auto bytes =
      std::span(reinterpret_cast<const uint8_t*>(kOverlayGiveUp.data()), kOverlayGiveUp.size());
  dos::machineDos().write(1, bytes);
}

}  // namespace lx::core
