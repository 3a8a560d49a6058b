// The progress window: a box titled "BITTE WARTEN" with a text, the busy animation and a
// bar with a percentage, advanced by the caller after each step. It is not modal.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/message_box.h"

namespace lx {

class TWaitWin : public TMsgWin {
 public:
  TWaitWin(std::string_view text, uint32_t total, uint16_t step);
  void PaintContents() override;
  // Done += Step; redraws the bar when the percentage changed.
  void Advance();

  Byte ShownPercent = 255;
  uint32_t Total = 1;
  uint32_t Done = 0;
  uint16_t Step = 0;
  uint32_t StartTick = 0;
};

// Builds and shows the box and starts the busy animation.
TWaitWin* CreateWait(std::string_view text, uint32_t total, uint16_t step);
void AdvanceWait(TWaitWin* w);
// Keeps a box younger than a second about 300 ms on the screen, stops the animation and
// closes the box; `w` becomes nil.
void DestroyWait(TWaitWin*& w);

}  // namespace lx
