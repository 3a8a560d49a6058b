// Colours of a terminal cell and the SGR sequences that change them. A BIOS attribute
// (foreground nibble, background bits 4-6, bit 7 blink or bright background) maps to the
// terminal's 16 colours; the BIOS colour bits are blue, green, red where the terminal's
// are red, green, blue.
#pragma once

#include <cstdint>
#include <string>

namespace lx::term {

enum class ColorDepth : uint8_t {
  k16,  // SGR 30-37/90-97 and 40-47/100-107
  k8,   // SGR 30-37 and 40-47; bright foregrounds as bold, bright backgrounds lost
};

struct Pen {
  uint8_t fg = 7;  // terminal colour index 0..15 (0..7 on 8-colour terminals)
  uint8_t bg = 0;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool operator==(const Pen&) const = default;
};

// BIOS colour number (bit 0 blue, bit 2 red) to terminal colour number (bit 0 red).
constexpr uint8_t terminalColor(uint8_t bios) {
  return static_cast<uint8_t>((bios & 0x0A) | ((bios & 1) << 2) | ((bios >> 2) & 1));
}

// The pen that shows `attr`. With blinking on, bit 7 makes the cell blink; with it off,
// bit 7 selects a bright background.
Pen penFor(uint8_t attr, bool blinkEnabled, ColorDepth depth);
// The pen of `attr` on a monochrome adapter: reverse (x111 0000), invisible (x000 0000),
// underlined (foreground 001), otherwise light grey on black; bit 3 brightens.
Pen monoPenFor(uint8_t attr, bool blinkEnabled, ColorDepth depth);

// Appends the SGR sequence that turns pen `from` into `to` (nothing when equal). With
// `fromKnown` false the terminal's pen is unknown and is reset first.
void appendPenChange(std::string& out, const Pen& from, bool fromKnown, const Pen& to);

}  // namespace lx::term
