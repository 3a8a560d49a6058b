// The terminal backend of the PC model: shows machine()'s screen on the controlling
// terminal and feeds the terminal's keys and mouse reports into the machine. Output is
// written once per present(), which the machine calls before every blocking wait; input
// is read from the machine's host wait. Graphics modes appear as sixel pictures where the
// terminal reports sixel support, otherwise as block characters.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/presentation.h"
#include "platform/pc/video.h"
#include "platform/terminal/graphics_renderer.h"
#include "platform/terminal/input_parser.h"
#include "platform/terminal/options.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/text_renderer.h"

namespace lx::term {

class TerminalPresentation final : public pc::Presentation {
 public:
  // Opens the terminal and becomes machine()'s presentation; null without a terminal.
  static std::unique_ptr<TerminalPresentation> start(
      const TerminalOptions& options = optionsFromEnvironment());
  ~TerminalPresentation() override;
  TerminalPresentation(const TerminalPresentation&) = delete;
  TerminalPresentation& operator=(const TerminalPresentation&) = delete;

  void present(const pc::Machine& m) override;
  void tone(uint32_t hz) override;

  bool kittyKeyboard() const { return kitty_; }
  bool sixel() const { return sixel_; }

 private:
  TerminalPresentation(std::unique_ptr<TerminalDevice> device, const TerminalOptions& options);
  void onInput();
  void onWake();
  void deliver(const std::vector<InputEvent>& events);
  void scheduleExpiry();
  void presentText(const pc::Machine& m);
  void presentGraphics(const pc::Machine& m);

  std::unique_ptr<TerminalDevice> device_;
  TerminalOptions options_;
  InputParser parser_;
  TextRenderer text_;
  GraphicsRenderer graphics_;
  std::string out_;
  std::vector<InputEvent> events_;
  int inputId_ = 0;
  int wakeId_ = 0;
  int expiryId_ = 0;
  bool kitty_ = false;
  bool sixel_ = false;
  bool inGraphics_ = false;
  bool forceRepaint_ = true;
  // What the last present() showed, to skip the work when nothing changed.
  std::array<uint8_t, pc::kTextBytes> shown_{};
  int shownCursor_ = -1;
  int64_t lastBell_ = -1000000;
};

}  // namespace lx::term
