// Plays screen shows on the PC model: the text screen, the BIOS cursor, tick counter and
// keyboard buffer, the mouse driver; the show file is read through the DOS services.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "packing/show_player.h"

namespace lx::show {

class PcShowHost : public ShowHost {
 public:
  // freeMemory reports the program's free memory for the player's check.
  explicit PcShowHost(std::function<uint32_t()> freeMemory);

  uint32_t freeMemory() override;
  Screen screen() override;
  void putScreen(const Screen& cells) override;
  void saveAndHideCursor() override;
  void restoreCursor() override;
  uint32_t ticks() override;
  ShowInput wait(uint32_t ticks) override;

 private:
  bool keyPressed();
  bool clicked();

  std::function<uint32_t()> freeMemory_;
  uint16_t cursorShape_ = 0;
  uint16_t cursorPos_ = 0;
};

// The show file at a DOS path, opened for reading; nullptr when it cannot be opened.
std::unique_ptr<ShowSource> openDosShow(std::string_view path);

// Plays the show file at `path` on the PC model.
void playShowFile(std::string_view path, unsigned flags, std::function<uint32_t()> freeMemory);

}  // namespace lx::show
