/*
 * Turns a forced end into an exception and shows the windows that go with errors. EndProgram
 * throws, the request transport reaches it through the exit path set in StartErrorHandling, and
 * the catcher hands the ProgramEnd to ExitProcedure. The two questions share a one-button box in
 * which the button means yes and Esc means no.
 */
#include "frontend/core/exit_handling.h"

#include <cstdio>

#include "frontend/api/connection.h"
#include "platform/memory/overlay_manager.h"
#include "platform/pc/machine.h"
#include "shared/cp437.h"
#include "toolkit/commands.h"
#include "toolkit/key_labels.h"
#include "toolkit/keyboard.h"
#include "toolkit/message_box.h"

namespace lx::core {

using namespace lx::literals;

namespace {

bool savedBreakCheck = false;

std::string Format(const char* pattern, auto... values) {
  char buffer[256];
  int n = std::snprintf(buffer, sizeof buffer, pattern, values...);
  return std::string(buffer, n < 0 ? 0 : static_cast<size_t>(n));
}

// A warning box with one button; Esc leaves it with 11.
Word OneButtonWarning(std::string_view text, TLabelItem* button) {
  // Keys typed ahead must not answer a box the user has not seen yet.
  FlushKeyboard();
  TMsgWin box(1, WarnTitle, text, true);
  box.UseLabels(button);
  box.BindKey(KESC, cmCancel);
  return box.RunModal();
}

}  // namespace

void EndProgram(int code) {
  // With no address given, the fatal error window shows 0000:0000.
  throw ProgramEnd{code, 0, 0};
}

std::string FatalErrorText(int code, uint16_t segment, uint16_t offset) {
  // The literals are split after \xFC because the F of Fehler and the A of Addr would be read as
  // further hex digits.
  static constexpr std::string_view kPattern =
      "Es ist ein schwerer Fehler aufgetreten.\xFCProgramm wird abgebrochen!\xFC"
      "Fehler\xFA: ~%d~\xFC"
      "Addr\xFA\xFA\xFA: ~%04x:%04x~"_cp;
  return Format(std::string(kPattern).c_str(), code, unsigned{segment}, unsigned{offset});
}

int ExitProcedure(const ProgramEnd& end) {
  if (end.code == memory::kOverlayReadError || end.code == 0) return 0;
  WarningBox(FatalErrorText(end.code, end.segment, end.offset), NewCancelLabel());
  return 0;
}

void StartErrorHandling() {
  // To be called once per run: a second call before RestoreBreakState would save the false set
  // below and lose the state found at the start.
  savedBreakCheck = pc::machine().dos.breakCheck;
  pc::machine().dos.breakCheck = false;
  api::setExitPath([](int code) { EndProgram(code); });
}

void RestoreBreakState() {
  pc::machine().dos.breakCheck = savedBreakCheck;
}

bool ContinueQuestion(int code) {
  const std::string pattern(
      "Es ist ein Fehler aufgetreten. (~%d~)\xFC\xFCWollen Sie die Arbeit fortsetzen?"_cp);
  std::string text = Format(pattern.c_str(), code);
  return OneButtonWarning(text, NewCharLabel("~\x11\xD9~-Fortsetzen", '\r', cmYes)) == cmYes;
}

bool AskOverlayRetry(uint16_t error) {
  std::string text =
      Format("Teile der Overlaydatei k\x94nnen nicht\xFCnachgeladen werden.  (%d)", int{error});
  return OneButtonWarning(text, NewCharLabel("~W~-Wiederholen", 'W', cmYes)) == cmYes;
}

}  // namespace lx::core
