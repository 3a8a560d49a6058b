#include "toolkit/mouse.h"

#include <bit>

#include "platform/pc/machine.h"

namespace lx {

bool MousePresent = false;
bool MouseActive = false;
bool SwapButtons = false;
uint32_t DoubleDelay = 8;
uint32_t RepeatDelay = 8;
MouseState Mouse;

namespace {

constexpr Word kAllEvents = 0x7F;

pc::InterruptVector previousHandler;
pc::InterruptVector ourHandler;
Word previousMask = 0;

// Whether the driver still calls our handler (a machine reset forgets it).
bool handlerInstalled() { return ourHandler && pc::machine().mouse.handler == ourHandler; }

pc::Regs mouseCall(Word function) {
  pc::Regs r;
  r.ax = function;
  pc::machine().interrupt(0x33, r);
  return r;
}

uint32_t ticksNow() {
  return pc::machine().bios.u32(pc::bda::kTickCount);
}

void recordEvent(pc::Regs& r) {
  if (Mouse.count == MouseState::kRingSize) return;
  int slot = (Mouse.head + Mouse.count) % MouseState::kRingSize;
  Mouse.ring[slot] = {ticksNow(), static_cast<Byte>(r.bx), static_cast<int16_t>(r.cx / 8),
                      static_cast<int16_t>(r.dx / 8), r.ax};
  ++Mouse.count;
}

MouseRingEntry nextEntry() {
  if (Mouse.count > 0) {
    MouseRingEntry e = Mouse.ring[Mouse.head];
    Mouse.head = (Mouse.head + 1) % MouseState::kRingSize;
    --Mouse.count;
    return e;
  }
  pc::Regs r = mouseCall(0x0003);
  return {ticksNow(), static_cast<Byte>(r.bx), static_cast<int16_t>(r.cx / 8),
          static_cast<int16_t>(r.dx / 8), 0};
}

// With SwapButtons, a single left or right button reads as the other one.
Byte swapped(Byte buttons) {
  if (!SwapButtons || (buttons != 0x01 && buttons != 0x02)) return buttons;
  return static_cast<Byte>(buttons ^ 0x03);
}

}  // namespace

void InitMouse() {
  MousePresent = false;
  if (!pc::machine().ints.get(0x33)) return;
  MousePresent = mouseCall(0x0000).ax == 0xFFFF;
}

void StartMouse() {
  if (!MousePresent || (MouseActive && handlerInstalled())) return;
  Mouse = MouseState{};
  Mouse.autoInterval = RepeatDelay;
  ourHandler = pc::makeVector(recordEvent);
  pc::Regs r;
  r.ax = 0x0014;
  r.cx = kAllEvents;
  r.proc = ourHandler;
  pc::machine().interrupt(0x33, r);
  previousHandler = r.proc;
  previousMask = r.cx;
  MouseActive = true;
  ShowMouse();
}

void StopMouse() {
  if (!MousePresent || !MouseActive) return;
  if (handlerInstalled()) {
    HideMouse();
    pc::Regs r;
    r.ax = 0x0014;
    r.cx = previousMask;
    r.proc = previousHandler;
    pc::machine().interrupt(0x33, r);
  }
  previousHandler.reset();
  ourHandler.reset();
  MouseActive = false;
}

void HideMouse() {
  if (MousePresent) mouseCall(0x0002);
}

void ShowMouse() {
  if (MousePresent) mouseCall(0x0001);
}

void GetMouseEvent(EventRec& ev) {
  ev = EventRec{};
  if (!MousePresent) return;
  MouseRingEntry e = nextEntry();
  Byte buttons = swapped(e.buttons);
  Byte last = Mouse.lastButtons;
  Word kind = evNothing;
  Byte state = buttons;
  bool doubleClick = false;
  if (buttons != last && last != 0 && std::popcount(buttons) < std::popcount(last)) {
    kind = evMouseUp;
    state = static_cast<Byte>(last & ~buttons);
  } else if (buttons != last && last == 0) {
    kind = evMouseDown;
    doubleClick = buttons == Mouse.pressButtons && e.column == Mouse.pressColumn &&
                  e.row == Mouse.pressRow && e.tick - Mouse.pressTick < DoubleDelay;
    Mouse.pressButtons = buttons;
    Mouse.pressColumn = e.column;
    Mouse.pressRow = e.row;
    Mouse.pressTick = e.tick;
    Mouse.autoTick = e.tick;
    Mouse.autoInterval = RepeatDelay;
  } else if (e.column != Mouse.lastColumn || e.row != Mouse.lastRow) {
    kind = evMouseMove;
  } else if (buttons != 0 && e.tick - Mouse.autoTick >= Mouse.autoInterval) {
    kind = evMouseAuto;
    Mouse.autoTick = e.tick;
    Mouse.autoInterval = 1;
  }
  Mouse.lastButtons = buttons;
  Mouse.lastColumn = e.column;
  Mouse.lastRow = e.row;
  if (kind != evNothing) ev = EventRec::mouse(kind, state, doubleClick, e.column, e.row);
}

}  // namespace lx
