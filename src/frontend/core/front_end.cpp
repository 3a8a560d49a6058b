/*
 * Carries one run from the overlay start to the restored screen. A failed overlay start returns
 * before the screen is touched. The start sequence and the menu session share one try block, so a
 * ProgramEnd thrown in either reaches the same clean-up as a normal end, which takes back the idle
 * hook, mouse, screen, break state and overlay manager.
 */
#include "frontend/core/front_end.h"

#include <functional>

#include "frontend/api/catalogue.h"
#include "frontend/core/broadcast.h"
#include "frontend/core/exit_handling.h"
#include "frontend/core/main_menu.h"
#include "frontend/core/overlay.h"
#include "frontend/core/program.h"
#include "frontend/core/session.h"
#include "frontend/core/settings.h"
#include "platform/dos/dos.h"
#include "platform/memory/overlay_manager.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"
#include "toolkit/colours.h"
#include "toolkit/cursor.h"
#include "toolkit/event_queue.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace lx::core {

namespace {

int mediumInUse = kOverlayConventional;

struct SavedScreenState {
  TScreen screen;
  uint16_t cursorPosition = 0;  // row high, column low, as the BIOS records it
  uint16_t cursorShape = 0;
};

void SaveScreenState(SavedScreenState& s) {
  SaveScreen(s.screen);
  DrawOnScreen();
  const pc::BiosDataArea& bios = pc::machine().bios;
  s.cursorPosition = bios.u16(pc::bda::kCursorPos);
  s.cursorShape = bios.u16(pc::bda::kCursorShape);
}

// The shape goes back through the BIOS with its saved value, so the cursor regains its exact lines
// and not just a default form.
void RestoreScreenState(const SavedScreenState& s) {
  RestoreScreen(s.screen);
  SetCursorPos(s.cursorPosition & 0xFF, s.cursorPosition >> 8);
  pc::Regs r;
  r.ax = 0x0100;  // BIOS: set the cursor shape
  r.cx = s.cursorShape;
  pc::machine().interrupt(0x10, r);
}

// The order matters: the settings file is loaded before Apply uses the settings, and the overlay
// is placed last because memoryUse() comes from them.
void StartSequence() {
  DetectNetWareShell();
  DetermineProgramDirectory();
  CheckDosVersion();
  StartMouse();
  StartSettings();
  ConnectCurrentServer();
  LoadOrSave(settings(), kLoad);
  ResidentQuestion();
  Apply(settings());
  ShowStartScreen();
  mediumInUse = PlaceOverlay(settings().memoryUse());
}

}  // namespace

int OverlayMediumInUse() {
  return mediumInUse;
}

bool StartOverlay() {
  StartErrorHandling();
  if (StartOverlayFile(dos::machineDos().programPath())) return true;
  WriteOverlayGiveUp();
  program().overlayMissing = true;
  // RunFrontEnd skips its clean-up after this failure, so the break state goes back here.
  RestoreBreakState();
  return false;
}

int RunFrontEnd() {
  mediumInUse = kOverlayConventional;
  if (!memory::machineOverlays().started() && !StartOverlay()) return 0;
  InitScreen();
  InitMouse();
  SavedScreenState saved;
  SaveScreenState(saved);
  int code = 0;
  bool startMessage = false;
  std::function<void()> previous = IdleHook;  // the idle slot keeps what was there
  try {
    InstallDispatcher();
    // The old hook is captured by value; calling IdleHook by name in here would recurse without
    // end.
    IdleHook = [previous] {
      PollBroadcasts();
      if (previous) previous();
    };
    StartSequence();
    MainMenuSession();
  } catch (const ProgramEnd& end) {
    code = ExitProcedure(end);
    startMessage = end.startMessage;
  }
  IdleHook = previous;
  StopMouse();
  RestoreScreenState(saved);
  if (startMessage) SetCursorPos(0, 22);
  DoneScreen();
  RestoreBreakState();
  memory::machineOverlays().stop();
  return code;
}

}  // namespace lx::core
