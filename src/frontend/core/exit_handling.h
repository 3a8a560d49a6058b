// The ends of the program and its error handling: the forced end with a code (thrown to
// the program's main, which runs the exit procedure), the fatal error window, the
// continue question and the Ctrl-Break state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lx::core {

// A forced end of the program with its exit code and error address; main() catches it.
struct ProgramEnd {
  int code = 0;
  uint16_t segment = 0;
  uint16_t offset = 0;
  bool startMessage = false;  // after a fatal start message: the cursor goes to line 23
};
[[noreturn]] void EndProgram(int code);

// The text of the fatal error window for a code and address.
std::string FatalErrorText(int code, uint16_t segment, uint16_t offset);
// The exit procedure: code 209 ends silently; another non-zero code shows the fatal
// error window until it is closed. Returns the exit code the program ends with (0).
int ExitProcedure(const ProgramEnd& end);

// The error handling start: saves the DOS Ctrl-Break state and switches checking off,
// routes the request transport's no-reply end to EndProgram.
void StartErrorHandling();
// Puts the Ctrl-Break state found at start back.
void RestoreBreakState();

// "Es ist ein Fehler aufgetreten. (~code~)..." with the single button "Fortsetzen":
// true to continue, false (the box left with Esc) to stop.
bool ContinueQuestion(int code);
// "Teile der Overlaydatei können nicht nachgeladen werden. (error)" with the single
// button "Wiederholen": true to retry.
bool AskOverlayRetry(uint16_t error);

}  // namespace lx::core
