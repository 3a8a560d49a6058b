// What a presentation backend (terminal, headless) implements. The machine owns the
// state; a presentation only shows it and feeds host input into it:
//
//   output: present() is called before every blocking wait (and when the program asks
//           for it); it reads machine().video: the visible text page (textScreen()), the
//           cursor, the blink setting, the mouse pointer (machine().mouse), and in a
//           graphics mode the framebuffer (framebuffer.h). tone() reports the speaker.
//   input:  the presentation registers its input fd with machine().host.addFd() (or, for
//           scripted input, machine().host.schedule()) and from that handler delivers
//             pc::pressKey(const HostKey&)        keyboard.h: port 60h, interrupt 09h
//             pc::moveMouse(const HostMouse&)     mouse_driver.h: interrupt 33h events
//           Any HostKey or HostMouse is acceptable input; the machine clips and checks it.
#pragma once

#include <cstdint>

namespace lx::pc {

class Machine;

class Presentation {
 public:
  virtual ~Presentation() = default;
  // Shows the machine's current screen (text page or graphics framebuffer).
  virtual void present(const Machine& m) = 0;
  // The speaker was switched on at `hz`, or off when `hz` is 0. A terminal may ring its
  // bell for a tone; the machine records every tone in its tone log regardless.
  virtual void tone(uint32_t hz) { (void)hz; }
};

}  // namespace lx::pc
