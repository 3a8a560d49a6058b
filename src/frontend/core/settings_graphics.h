// The graphics test of the dialog "EXTRAS": the fax display's graphics mode with the
// settings' mode number and resolution, a test picture, six rising beeps, and back to
// the text screen as it was.
#pragma once

#include <cstdint>

#include "frontend/core/settings.h"

namespace lx::core {

inline constexpr std::string_view kBadVideoMode = "Ung\x81liger Videomodus";

// Starts the graphics display with the global record's mode: a VGA-class adapter (the
// display combination answers) must be present and the mode must be set; false
// otherwise, with the previous mode left in effect.
bool StartGraphicsDisplay();
// Draws the test picture into the current graphics mode, `width` x `height` pixels (cut
// to the mode's own size): a lit frame round the picture and the alternating pixel
// pattern 55h inside.
void DrawTestPicture(int width, int height);
// Sets the BIOS mode `textMode` again.
void LeaveGraphicsDisplay(uint8_t textMode);
// The current BIOS video mode.
uint8_t CurrentVideoMode();

// F4 in "EXTRAS" with the values of `values` (offsets 68, 69, 71); the global record has
// its own three values back afterwards.
void GraphicsTest(const Settings& values);

}  // namespace lx::core
