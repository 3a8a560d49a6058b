// One decoded fax line: 1728 pixels in 216 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lx::faxpic {

inline constexpr int kLinePixels = 1728;
inline constexpr int kLineBytes = kLinePixels / 8;

using MhLine = std::array<uint8_t, kLineBytes>;

// Working form to picture form: each byte's bit order reversed, then inverted. The working
// form has pixel x in bit x mod 8 of byte x div 8, a set bit black; the picture form has
// the leftmost pixel in bit 7 and a set bit white.
void toPictureForm(const MhLine& working, MhLine& picture);

}  // namespace lx::faxpic
