// The PC model: one global machine record with everything a DOS program sees of the PC.
//
//   machine().bios      BIOS data area (bios_data.h: ring buffer, shift flags, ticks ...)
//   machine().video     video memory (video.h); textScreen() is the visible text page
//   machine().ints      interrupt vector table (interrupts.h); call with interrupt(n, r)
//   machine().host      the one blocking wait (host_wait.h), the timer ticks
//   machine().keyboard  keyboard controller (keyboard.h: pressKey feeds host keys)
//   machine().mouse     mouse driver state (mouse_driver.h: moveMouse feeds host mice)
//   machine().speaker   timer channel 2, speaker gate, tone log (speaker.h)
//   machine().dos       InDOS and critical-error flags, Ctrl-Break state
//   in(port)/out(port)  60h, 61h, 20h/21h, 40h-43h, 3B4h/3B5h (cursor and light pen
//                       registers), 3B8h, 3BAh, 3C4h/3C5h, 3CEh/3CFh, 3D4h/3D5h, 3D8h, 3DAh
//
// Default handlers after reset(): 08h timer (counts 006Ch, calls 1Ch, sends EOI), 09h
// keyboard, 10h video BIOS, 11h equipment, 16h keyboard BIOS, 1Ah time of day, 33h mouse
// (when present); 05h, 13h, 1Bh, 1Ch, 23h, 24h, 25h, 26h, 28h, 2Fh, 67h ... are empty
// slots (an empty slot returns at once) until the DOS layer or a program sets them.
//
// Single-threaded: interrupts run only inside machine().host waits, the keyboard and
// mouse feeders and explicit interrupt() calls, never behind the program's back.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/pc/bios_data.h"
#include "platform/pc/clock.h"
#include "platform/pc/host_wait.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse_driver.h"
#include "platform/pc/regs.h"
#include "platform/pc/speaker.h"
#include "platform/pc/video.h"

namespace lx::pc {

class Presentation;

struct MachineConfig {
  Adapter adapter = Adapter::Vga;
  bool enhancedKeyboard = true;
  bool mouse = true;
  uint8_t videoMode = 3;  // mode at power-on (7 for a monochrome machine)
};

struct DosFlags {
  uint8_t inDos = 0;          // InDOS flag (function 34h)
  uint8_t criticalError = 0;  // critical-error flag, beside InDOS
  bool breakCheck = false;    // DOS BREAK setting (function 33h)
  bool ctrlBreakHit = false;  // Ctrl-Break pressed since the flag was last cleared
};

class Machine {
 public:
  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Powers the machine on afresh: clears all state, installs the default handlers and
  // takes `clock` as time base (a VirtualClock in tests, a RealClock in programs).
  void reset(std::unique_ptr<Clock> clock, const MachineConfig& config = {});

  Clock& clock() { return *clock_; }
  const Clock& clock() const { return *clock_; }
  const MachineConfig& config() const { return config_; }

  // INT n.
  void interrupt(uint8_t n, Regs& r) { ints.call(n, r); }
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);

  uint8_t videoMode() const { return bios.u8(bda::kVideoMode) & 0x7F; }
  uint8_t activePage() const { return bios.u8(bda::kActivePage); }
  bool textMode() const;
  const ModeLayout& layout() const;  // of the current mode
  std::span<uint8_t, kTextBytes> textScreen();
  std::span<const uint8_t, kTextBytes> textScreen() const;
  int cursorColumn() const { return bios.u8(bda::kCursorPos + 2 * (activePage() & 7)); }
  int cursorRow() const { return bios.u8(bda::kCursorPos + 2 * (activePage() & 7) + 1); }
  uint16_t cursorShape() const { return bios.u16(bda::kCursorShape); }
  // The hardware cursor shows unless bit 5 of its start line is set.
  bool cursorVisible() const { return (cursorShape() & 0x2000) == 0; }
  // Attribute bit 7 blinks (true) or selects a bright background (false).
  bool blink = true;

  void setPresentation(Presentation* p) { presentation_ = p; }
  Presentation* presentation() const { return presentation_; }
  // Asks the presentation, if any, to show the screen now.
  void present();

  BiosDataArea bios;
  VideoMemory video;
  InterruptTable ints;
  HostWait host;
  KeyboardController keyboard;
  MouseDriver mouse;
  Speaker speaker;
  DosFlags dos;
  uint64_t eoiCount = 0;  // end-of-interrupt commands written to port 20h
  uint8_t picMask = 0;    // port 21h

 private:
  void resetBios();
  uint8_t crtcRegister(uint8_t index) const;
  std::unique_ptr<Clock> clock_;
  MachineConfig config_;
  Presentation* presentation_ = nullptr;
  uint8_t port61_ = 0;
  uint8_t statusToggle_ = 0;
};

// The one machine of the process. Tests call machine().reset(...) in their fixture.
Machine& machine();

}  // namespace lx::pc
