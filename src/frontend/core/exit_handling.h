// The ends of the program and its error handling: the forced end with a code (thrown to
// the program's main, which runs the exit procedure), the fatal error window, the
// continue question, the Ctrl-Break state, and the overlay file with its placement and
// read recovery.
#pragma once

#include <cstdint>
#include <functional>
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

// Overlay media.
inline constexpr int kOverlayConventional = 1;
inline constexpr int kOverlayEms = 2;
inline constexpr int kOverlayXms = 3;
inline constexpr uint32_t kOverlayRequirement = 160000 + 327680;
inline constexpr size_t kOverlayNameMax = 40;
inline constexpr uint32_t kOverlayBufferExtra = 20000;

// The medium for the memory use setting (0 optimised, 1 disk, 2 EMS, 3 XMS) and the free
// EMS and XMS bytes.
int OverlayMedium(uint8_t memoryUse, uint32_t emsFree, uint32_t xmsFree);

// The overlay file: the program's own file or its .OVR, open through the DOS services.
class OverlayFile {
 public:
  // Opens the program file (its path cut to 40 characters), else the path up to the
  // first "." with ".OVR". False when neither opens.
  bool Start(std::string_view programPath);
  const std::string& name() const { return name_; }
  uint16_t handle() const { return handle_; }
  bool open() const { return open_; }
  // Reopens the file by its canonical full path; false when that fails.
  bool Reopen();
  // The read recovery: `read` returns 0 or a DOS error; errors 5, 6 and 162 reopen the
  // file and try again, others ask `retry` ("Wiederholen"). Returns the last result.
  uint16_t RecoverRead(const std::function<uint16_t(uint16_t handle)>& read,
                       const std::function<bool(uint16_t error)>& retry);
  void Close();
  ~OverlayFile() { Close(); }

 private:
  bool TryOpen(const std::string& path);
  std::string name_;
  uint16_t handle_ = 0;
  bool open_ = false;
};
OverlayFile& overlayFile();

// The "Wiederholen" question of the read recovery: true to retry.
bool AskOverlayRetry(uint16_t error);
// The give-up line written to standard output when no overlay file can be opened.
inline constexpr std::string_view kOverlayGiveUp = "LXDOS gibt auf!\r\nOVRLAYPROBLEM ";
void WriteOverlayGiveUp();

}  // namespace lx::core
