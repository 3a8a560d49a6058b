// The mouse driver behind interrupt 33h, in text-mode semantics: positions in virtual
// pixels, 8 per cell (640 x 200 for 80 x 25). Functions: 00h reset (AX FFFFh, BX buttons),
// 01h show, 02h hide (a counter, visible at 0), 03h position and buttons, 04h set position,
// 05h/06h press/release counts, 07h/08h horizontal/vertical range, 0Ch set event handler
// (CX event mask, handler in Regs::proc), 14h exchange handler, 21h software reset,
// 24h driver information.
//
// The event handler is called with AX = event bits (01h move, 02h/04h left down/up,
// 08h/10h right down/up, 20h/40h middle down/up), BX buttons, CX x, DX y, SI/DI mickeys.
// The pointer is not drawn into video memory; a presentation shows it at (x/8, y/8) while
// visible() holds.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/host_input.h"
#include "platform/pc/regs.h"

namespace lx::pc {

class Machine;

namespace mouseev {
inline constexpr uint16_t kMove = 0x01;
inline constexpr uint16_t kLeftDown = 0x02;
inline constexpr uint16_t kLeftUp = 0x04;
inline constexpr uint16_t kRightDown = 0x08;
inline constexpr uint16_t kRightUp = 0x10;
inline constexpr uint16_t kMiddleDown = 0x20;
inline constexpr uint16_t kMiddleUp = 0x40;
inline constexpr uint16_t kAll = 0x7F;
}  // namespace mouseev

struct MouseDriver {
  bool installed = true;  // interrupt 33h answers
  uint8_t buttonCount = 2;
  int16_t x = 0, y = 0;  // virtual pixels
  uint8_t buttons = 0;
  int showCount = -1;
  int16_t minX = 0, maxX = 639, minY = 0, maxY = 199;
  std::array<uint16_t, 3> pressCount{}, releaseCount{};
  std::array<int16_t, 3> pressX{}, pressY{}, releaseX{}, releaseY{};
  uint16_t eventMask = 0;
  InterruptVector handler;
  uint64_t eventsReported = 0;

  bool visible() const { return installed && showCount >= 0; }
  int column() const { return x / 8; }
  int row() const { return y / 8; }
};

// Delivers a host mouse report: clips it to the range, updates position and buttons, and
// calls the event handler for what changed. Any HostMouse is acceptable.
void moveMouse(const HostMouse& report);

// Installs the interrupt 33h handler when the machine has a mouse.
void installMouseDriver(Machine& m);

}  // namespace lx::pc
