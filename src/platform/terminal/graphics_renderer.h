// Shows a graphics-mode picture (colour indices 0..15) on the terminal: as a sixel image
// where the terminal supports sixel graphics, otherwise as upper-half block characters,
// two picture rows per terminal row, scaled to fit the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/framebuffer.h"
#include "platform/terminal/pen.h"

namespace lx::term {

struct GraphicsTarget {
  int columns = 80;
  int rows = 25;
  int pixelWidth = 0;  // of the terminal window; 0 when unknown
  int pixelHeight = 0;
  bool sixel = false;
  ColorDepth depth = ColorDepth::k16;
  bool asciiOnly = false;
};

// Sixel image of `fb`, reduced to fit maxWidth x maxHeight pixels (0: no limit).
void appendSixel(const pc::Framebuffer& fb, int maxWidth, int maxHeight, std::string& out);
// Block-character picture of `fb` filling a columns x rows terminal, centred.
void appendBlocks(const pc::Framebuffer& fb, const GraphicsTarget& target, std::string& out);

class GraphicsRenderer {
 public:
  // Appends the bytes that show `fb`; nothing when it is what the terminal shows already.
  void render(const pc::Framebuffer& fb, const GraphicsTarget& target, std::string& out);
  void invalidate() { valid_ = false; }

 private:
  bool valid_ = false;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> shown_;
};

}  // namespace lx::term
