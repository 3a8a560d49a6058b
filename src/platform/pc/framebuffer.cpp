/*
 * Turns video memory into one colour index per pixel, using the mode's layout for the size, the
 * row offsets and the choice of memory. Modes outside segment A000 are read as one bit per pixel
 * from linear memory, the others from the planes.
 */
#include "platform/pc/framebuffer.h"

#include "platform/pc/machine.h"

namespace lx::pc {

Framebuffer captureFramebuffer(const Machine& m) {
  Framebuffer fb;
  const ModeLayout& l = m.layout();
  if (l.text) return fb;
  fb.width = l.width;
  fb.height = l.height;
  fb.colour = l.planes > 1;
  fb.pixels.resize(static_cast<size_t>(fb.width) * fb.height);
  std::span<const uint8_t> linear = l.segment == kSegB000
                                        ? std::span<const uint8_t>(m.video.mono())
                                        : std::span<const uint8_t>(m.video.colour());
  for (int y = 0; y < fb.height; ++y) {
    uint32_t row = l.rowOffset(static_cast<uint32_t>(y));
    for (int x = 0; x < fb.width; ++x) {
      uint32_t off = row + static_cast<uint32_t>(x / 8);
      // Bit 7 is the leftmost pixel: x = 10 reads byte 1 with mask 20h.
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      uint8_t value = 0;
      if (l.segment != kSegA000) {
        // An offset past the end of the memory reads as dark.
        value = off < linear.size() && (linear[off] & bit) ? 15 : 0;
      } else if (fb.colour) {
        // Plane p supplies bit p of the index: a pixel set in planes 0 and 2 gets colour 5.
        for (int p = 0; p < 4; ++p)
          if (m.video.plane(p)[off & 0xFFFF] & bit) value |= static_cast<uint8_t>(1 << p);
      } else {
        value = (m.video.plane(0)[off & 0xFFFF] & bit) ? 15 : 0;
      }
      fb.pixels[static_cast<size_t>(y) * fb.width + x] = value;
    }
  }
  return fb;
}

}  // namespace lx::pc
