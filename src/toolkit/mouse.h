// The mouse through the driver (interrupt 33h). The event handler records every driver
// event (tick count, buttons, cell) into a ring of 16 entries, dropping events while the
// ring is full; GetMouseEvent classifies the oldest entry, or the present state when the
// ring is empty, into evMouseUp, evMouseDown (with DoubleClick), evMouseMove, evMouseAuto
// or evNothing. Without a mouse every operation does nothing.
#pragma once

#include <cstdint>

#include "shared/allgtyps.h"

namespace lx {

struct MouseRingEntry {
  uint32_t tick = 0;
  Byte buttons = 0;
  int16_t column = 0, row = 0;
  Word flags = 0;  // the driver's event bits
};

struct MouseState {
  static constexpr int kRingSize = 16;
  MouseRingEntry ring[kRingSize];
  int head = 0, count = 0;
  Byte lastButtons = 0;
  Byte pressButtons = 0;
  int16_t pressColumn = -1, pressRow = -1;
  uint32_t pressTick = 0;
  int16_t lastColumn = -1, lastRow = -1;
  uint32_t autoTick = 0;
  uint32_t autoInterval = 8;
};

extern bool MousePresent;
extern bool MouseActive;
extern bool SwapButtons;
extern uint32_t DoubleDelay;
extern uint32_t RepeatDelay;
extern MouseState Mouse;

void InitMouse();
void StartMouse();
void StopMouse();
void GetMouseEvent(EventRec& ev);
void HideMouse();
void ShowMouse();

}  // namespace lx
