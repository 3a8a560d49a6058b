/*
 * Switches between text and graphics through the video BIOS and draws a test picture.
 * StartGraphicsDisplay takes its mode from the global settings, so GraphicsTest lends them the
 * values under test and puts the old ones back at the end. TextModeOk is off for as long as the
 * graphics mode is shown.
 */
#include "frontend/core/settings_graphics.h"

#include <algorithm>
#include <array>

#include "platform/pc/machine.h"
#include "platform/pc/video.h"
#include "toolkit/colours.h"
#include "toolkit/cursor.h"
#include "toolkit/delay.h"
#include "toolkit/message_box.h"
#include "toolkit/screen.h"
#include "toolkit/sound.h"

namespace lx::core {

namespace {

constexpr uint8_t kDisplayCombinationAnswer = 0x1A;
constexpr uint8_t kTestPattern = 0x55;
constexpr uint32_t kBeepHz = 800;
constexpr uint32_t kBeepMs = 100;
constexpr std::array<uint32_t, 6> kBeepPauses = {600, 500, 400, 300, 200, 100};

// A BIOS that knows function 1Ah answers with 1Ah in AL; this answer is the whole test.
bool VgaPresent() {
  pc::Regs r;
  r.ax = 0x1A00;
  pc::machine().interrupt(0x10, r);
  return r.al() == kDisplayCombinationAnswer;
}

void SetVideoMode(uint8_t mode) {
  pc::Regs r;
  // The mode fills AL and leaves AH at 0, the BIOS function that sets a mode.
  r.ax = mode;
  pc::machine().interrupt(0x10, r);
}

// Puts the graphics values of `from` into `to`.
void CopyGraphicsValues(const Settings& from, Settings& to) {
  to.setGraphicsMode(from.graphicsMode());
  to.setXResolution(from.xResolution());
  to.setYResolution(from.yResolution());
}

void Beeps() {
  for (uint32_t pause : kBeepPauses) {
    DelayMs(pause);
    Sound(kBeepHz);
    DelayMs(kBeepMs);
    NoSound();
  }
}

}  // namespace

uint8_t CurrentVideoMode() {
  pc::Regs r;
  r.ax = 0x0F00;
  pc::machine().interrupt(0x10, r);
  // Bit 7 only tells that video memory was not cleared: 92h is mode 12h.
  return static_cast<uint8_t>(r.al() & 0x7F);
}

bool StartGraphicsDisplay() {
  uint8_t mode = settings().graphicsMode();
  const pc::ModeLayout* layout = pc::modeLayout(mode);
  // Checked before switching, so a refusal here leaves the text screen as it was.
  if (!VgaPresent() || !layout || layout->text) return false;
  SetVideoMode(mode);
  // The mode is read back, because the BIOS reports no error for one it did not set.
  if (CurrentVideoMode() != (mode & 0x7F)) return false;
  TextModeOk = false;
  return true;
}

void DrawTestPicture(int width, int height) {
  const pc::ModeLayout* layout = pc::modeLayout(CurrentVideoMode());
  if (!layout || layout->text) return;
  // Clipped to the real mode: a width of 800 in a mode 640 wide still gives 80 bytes per row.
  int rowBytes = std::min<int>(width, layout->width) / 8;
  int rows = std::min<int>(height, layout->height);
  if (rowBytes <= 0 || rows <= 0) return;
  pc::VideoMemory& memory = pc::machine().video;
  for (int y = 0; y < rows; ++y) {
    bool edge = y == 0 || y == rows - 1;
    uint32_t start = layout->rowOffset(static_cast<uint32_t>(y));
    for (int b = 0; b < rowBytes; ++b) {
      uint8_t value = edge ? 0xFF : kTestPattern;
      // The first and last pixel of each row are forced on, closing the frame: 55h becomes D5h at
      // the left.
      if (!edge && b == 0) value |= 0x80;
      if (!edge && b == rowBytes - 1) value |= 0x01;
      memory.write(layout->segment, static_cast<uint16_t>(start + static_cast<uint32_t>(b)), value);
    }
  }
}

void LeaveGraphicsDisplay(uint8_t textMode) {
  SetVideoMode(textMode);
  TextModeOk = true;
}

void GraphicsTest(const Settings& values) {
  if (values.graphicsMode() == 0 || values.xResolution() == 0 || values.yResolution() == 0) {
    MessageBox(0, "FAXANZEIGE", kBadVideoMode);
    return;
  }
  Settings previous = settings();
  TScreen saved;
  SaveScreen(saved);
  DrawOnScreen();
  // Must be read before the switch, since LeaveGraphicsDisplay needs the mode to return to.
  uint8_t textMode = CurrentVideoMode();
  CopyGraphicsValues(values, settings());
  if (!StartGraphicsDisplay()) {
    MessageBox(0, WarnTitle, kBadVideoMode);
  } else {
    DrawTestPicture(settings().xResolution(), settings().yResolution());
    Beeps();
    LeaveGraphicsDisplay(textMode);
    // Setting a mode resets cursor, blinking and screen contents, so all three are restored after
    // it.
    HideCursor();
    SetBlinking(!NeedsBrightBackground(Colors));
    RestoreScreen(saved);
  }
  // Reached on success and on failure, so tested values do not stay in the global record.
  CopyGraphicsValues(previous, settings());
}

}  // namespace lx::core
