// The picture of a graphics mode as colour indices, for the presentations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lx::pc {

class Machine;

struct Framebuffer {
  int width = 0;
  int height = 0;
  bool colour = false;          // 16 colours; otherwise 0 (dark) and 15 (lit)
  std::vector<uint8_t> pixels;  // row after row, one colour index per pixel

  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The current graphics screen; empty (0 x 0) in a text mode.
Framebuffer captureFramebuffer(const Machine& m);

}  // namespace lx::pc
