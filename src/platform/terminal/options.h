// Settings of the terminal backend, from the environment:
//   LX_TERM_COLORS=8|16     colour depth (default 16; 8 on the Linux console)
//   LX_TERM_ASCII=1         ASCII stand-ins for the CP437 glyphs (default when the
//                           locale is not UTF-8)
//   LX_TERM_ESC_MS=n        how long a lone ESC waits for a sequence (default 50)
//   LX_TERM_MOUSE=0         no mouse reports
//   LX_TERM_KITTY=0         no kitty keyboard protocol, even where the terminal offers it
//   LX_TERM_MODIFYOTHERKEYS=0  no xterm modifyOtherKeys
//   LX_TERM_KEYPAD=0        no application keypad (keypad Enter then reads as Enter)
//   LX_TERM_SIXEL=0         block characters for graphics even where sixel is offered
//   LX_TERM_ALTSCREEN=0     draw on the normal screen instead of the alternate one
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/terminal/pen.h"

namespace lx::term {

struct TerminalOptions {
  ColorDepth depth = ColorDepth::k16;
  bool asciiOnly = false;
  std::chrono::microseconds escTimeout{50000};
  bool mouse = true;
  bool kitty = true;
  bool modifyOtherKeys = true;
  bool keypad = true;
  bool sixel = true;
  bool altScreen = true;
};

// Reads the settings through `getenv` (returns "" for an unset variable).
TerminalOptions optionsFrom(const std::function<std::string(const char*)>& getenv);
TerminalOptions optionsFromEnvironment();

}  // namespace lx::term
