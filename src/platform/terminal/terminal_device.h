// The controlling terminal in raw mode. Opening it saves the terminal's settings, switches
// to raw input and sends the setup sequences (alternate screen, no autowrap, hidden
// cursor, application keypad, mouse reports, modifyOtherKeys, each only where enabled);
// every way out undoes them in reverse order: the destructor, exit(), a terminating or
// crash signal. A suspend (SIGTSTP) restores the terminal first, the resume (SIGCONT)
// sets it up again and reports it, as does a change of size (SIGWINCH), through
// takeEvents() and the wake fd.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/terminal/options.h"

namespace lx::term {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  int pixelWidth = 0;  // of the whole window, 0 when the terminal does not tell
  int pixelHeight = 0;
};

class TerminalDevice {
 public:
  // The process's controlling terminal, or null when there is none.
  static std::unique_ptr<TerminalDevice> open(const TerminalOptions& options);
  ~TerminalDevice();
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  int inputFd() const { return fd_; }
  // Readable when a signal event is waiting (see takeEvents()).
  int wakeFd() const;

  // Writes all of `bytes` (one write call unless the terminal is slow to take them).
  void write(std::string_view bytes);
  // Reads what is there without blocking; 0 when nothing is.
  size_t read(std::span<uint8_t> buffer);
  TerminalSize size() const;

  struct Events {
    bool resized = false;
    bool resumed = false;  // the terminal was set up again after a suspend
  };
  Events takeEvents();

  // Switches the kitty keyboard protocol on (after the terminal answered its query); it is
  // then part of the setup and undone first on the way out.
  void enableKittyKeyboard();

 private:
  explicit TerminalDevice(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace lx::term
