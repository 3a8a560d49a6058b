// The screen show player: plays a .DMO file over the current text screen, unpacking one
// block of frames at a time, until the last frame, a click, or a key.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "packing/show_format.h"

namespace lx::show {

using Screen = std::array<uint8_t, kScreenBytes>;

// Show flags.
inline constexpr unsigned kKeepLastFrame = 1;  // leave the last frame on the screen
inline constexpr unsigned kIgnoreKeys = 2;     // key presses do not end the show

// Free memory a show needs before it starts.
inline constexpr uint32_t kMinFreeMemory = 40000;
// Largest unpack buffer (4 + F x 4021 bytes): one memory block of the DOS heap.
inline constexpr uint32_t kMaxBuffer = 65520;

enum class ShowInput { None, Key, Click };

// The screen, clock and input the player runs on.
class ShowHost {
 public:
  virtual ~ShowHost() = default;
  virtual uint32_t freeMemory() = 0;
  virtual Screen screen() = 0;
  // Writes all 4000 bytes to the text screen in one move (mouse pointer hidden meanwhile)
  // and presents it.
  virtual void putScreen(const Screen& cells) = 0;
  virtual void saveAndHideCursor() = 0;
  virtual void restoreCursor() = 0;
  virtual uint32_t ticks() = 0;  // BIOS tick count
  // Waits up to `ticks` timer ticks (0: only looks) and returns the first key press or
  // click that arrives, which it consumes.
  virtual ShowInput wait(uint32_t ticks) = 0;
};

// The show file, positioned by seek.
class ShowSource {
 public:
  virtual ~ShowSource() = default;
  virtual bool seek(uint32_t pos) = 0;
  // Reads up to n bytes; fewer at the end of the file or on an error.
  virtual unsigned read(uint8_t* buf, unsigned n) = 0;
};

// Opens the show file; nullptr when it cannot be opened.
using ShowOpener = std::function<std::unique_ptr<ShowSource>()>;

// Plays the whole show; nothing is reported to the caller.
void playShow(ShowHost& host, const ShowOpener& open, unsigned flags);

// One frame over the saved screen by the cell rules.
Screen composeFrame(const uint8_t* frame, const Screen& saved);

}  // namespace lx::show
