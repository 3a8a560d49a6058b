/*
 * Keeps a timer hook alive while progress boxes use it, counted in users. Each tick advances the
 * shared step and redraws the top window's icon if it is an animation symbol that fits.
 */
#include "toolkit/busy_animation.h"

#include "platform/pc/machine.h"
#include "toolkit/box_symbols.h"
#include "toolkit/window.h"

namespace lx {

namespace {

constexpr int kSteps = 7;
constexpr uint8_t kTimerVector = 0x08;

int users = 0;
int step = 0;
pc::InterruptVector previous;
pc::InterruptVector ours;

void onTick(pc::Regs& r) {
  pc::callVector(previous, r);
  // With no users left the handler may still sit in the chain; it then only forwards the tick.
  if (users == 0) return;
  step = (step + 1) % kSteps;
  auto* win = dynamic_cast<TWin*>(TopContainer());
  if (!win || !win->BoxIconFits() || win->BoxIcon < kFirstAnimationSymbol ||
      win->BoxIcon > kLastSymbol)
    return;
  win->BoxIcon = static_cast<Byte>(kFirstAnimationSymbol + step);
  TPoint o = win->AbsoluteOrigin();
  DrawBoxSymbol(win->BoxIcon, o.x + kSymbolLeft, o.y + kSymbolTop);
}

}  // namespace

void StartBusyAnimation() {
  // Only the first user installs the hook; hooking again would make previous point to our own
  // handler.
  if (users++ > 0) return;
  step = 0;
  ours = pc::makeVector(onTick);
  previous = pc::machine().ints.hook(kTimerVector, ours);
}

void StopBusyAnimation() {
  // Surplus stops are ignored, so the count cannot go negative.
  if (users == 0 || --users > 0) return;
  // Unhooked only while the vector is still ours; otherwise the handler stays in the
  // chain and passes every tick on.
  if (pc::machine().ints.get(kTimerVector) == ours) {
    pc::machine().ints.set(kTimerVector, previous);
    previous.reset();
  }
  ours.reset();
}

int BusyAnimationUsers() {
  return users;
}

int BusyAnimationStep() {
  return step;
}

}  // namespace lx
