/*
 * Shows a progress box and repaints its bar only when the whole-number percentage changes.
 * CreateWait paints the empty track before the animation starts, AdvanceWait adds one step and
 * then runs the host's due work, and DestroyWait ends the animation before it clears and frees the
 * box. Both later calls accept nil.
 */
#include "toolkit/progress.h"

#include <algorithm>
#include <cstdio>

#include "platform/pc/machine.h"
#include "shared/strings.h"
#include "toolkit/box_symbols.h"
#include "toolkit/busy_animation.h"
#include "toolkit/delay.h"

namespace lx {

namespace {

constexpr int kMinRows = 9;
constexpr size_t kMaxText = 80;
constexpr uint32_t kOneSecondTicks = 18;
constexpr uint32_t kShortestShowMs = 300;

uint32_t ticksNow() {
  return pc::machine().bios.u32(pc::bda::kTickCount);
}

}  // namespace

TWaitWin::TWaitWin(std::string_view text, uint32_t total, uint16_t step)
    : TMsgWin(kFirstAnimationSymbol, "BITTE WARTEN", text.substr(0, kMaxText)),
      Total(total == 0 ? 1 : total),
      Step(step),
      StartTick(ticksNow()) {
  StateBits &= static_cast<Word>(~vsModal);
  // The bar sits at Height - 2 and the percentage at Height - 3, so a short text must not shrink
  // the box below nine rows.
  Height = static_cast<int16_t>(std::max<int>(Height, kMinRows));
  LabelBar->SetLabels(nullptr);
}

void TWaitWin::PaintContents() {
  WriteCharsAt(1, Height - 2, FillStr('\xB0', static_cast<size_t>(std::max(Width - 2, 0))));
  // 255 lies outside 0 ... 100, so the next Advance redraws the bar over the fresh track even if
  // the percentage is unchanged.
  ShownPercent = 255;
}

void TWaitWin::Advance() {
  Done += Step;
  // The product is formed in 64 bits so that a large Done cannot overflow, and the result stops at
  // 100. With Total 8 and Done 1 it is 12, which fills 4 of 40 inner columns.
  uint32_t percent =
      static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(Done) * 100 / Total, 100));
  if (percent == ShownPercent) return;
  int inner = std::max(Width - 2, 0);
  int filled = std::min(static_cast<int>(percent) * inner / 100, inner);
  WriteCharsAt(1, Height - 2, FillStr('\xDB', static_cast<size_t>(filled)));
  char text[8];
  std::snprintf(text, sizeof text, "%u%%", static_cast<unsigned>(percent));
  WriteCharsAt(Width / 2, Height - 3, text);
  ShownPercent = static_cast<Byte>(percent);
}

TWaitWin* CreateWait(std::string_view text, uint32_t total, uint16_t step) {
  auto* w = new TWaitWin(text, total, step);
  w->Paint();
  StartBusyAnimation();
  return w;
}

void AdvanceWait(TWaitWin* w) {
  if (!w) return;
  w->Advance();
  pc::machine().host.runDue();  // lets the timer ticks of the animation in
}

void DestroyWait(TWaitWin*& w) {
  if (!w) return;
  if (ticksNow() - w->StartTick < kOneSecondTicks) DelayMs(kShortestShowMs);
  StopBusyAnimation();
  w->ClearArea();
  delete w;
  w = nullptr;
}

}  // namespace lx
