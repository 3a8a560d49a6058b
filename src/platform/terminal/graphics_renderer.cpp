/*
 * Draws a framebuffer of colour indices as terminal output appended to the caller's string.
 * GraphicsRenderer::render compares the picture with the one it sent last and, when they differ,
 * clears the screen and passes the whole picture to appendSixel or appendBlocks. Both rely on
 * areaColour where a rectangle of pixels must become one colour. Only render keeps state between
 * calls.
 */
#include "platform/terminal/graphics_renderer.h"

#include <algorithm>
#include <array>

namespace lx::term {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// The 16 colours of the PC's default palette.
constexpr std::array<Rgb, 16> kPalette = {{{0, 0, 0},
                                           {0, 0, 170},
                                           {0, 170, 0},
                                           {0, 170, 170},
                                           {170, 0, 0},
                                           {170, 0, 170},
                                           {170, 85, 0},
                                           {170, 170, 170},
                                           {85, 85, 85},
                                           {85, 85, 255},
                                           {85, 255, 85},
                                           {85, 255, 255},
                                           {255, 85, 85},
                                           {255, 85, 255},
                                           {255, 255, 85},
                                           {255, 255, 255}}};

// Sixel colour levels run from 0 to 100. Adding 127 rounds to nearest: 170 gives 17127 / 255 = 67.
int percent(uint8_t v) {
  return (v * 100 + 127) / 255;
}

// A repeat takes at least three bytes (!, count, character), so it pays from four on.
void appendRun(std::string& out, char c, int n) {
  if (n > 3) {
    out.push_back('!');
    out += std::to_string(n);
    out.push_back(c);
  } else {
    out.append(static_cast<size_t>(n), c);
  }
}

// Colour that stands for a rectangle of pixels: the most frequent one, unless another
// covers at least a quarter of it (so that thin lines survive the reduction).
uint8_t areaColour(const pc::Framebuffer& fb, int x0, int y0, int x1, int y1) {
  std::array<int, 16> count{};
  int area = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      ++count[fb.at(x, y) & 15];
      ++area;
    }
  if (area == 0) return 0;
  int first = 0;
  for (int c = 1; c < 16; ++c)
    if (count[c] > count[first]) first = c;
  // The runner-up may be a thin line: with 12 black and 4 white pixels in a 4x4 block, 4 * 4 >= 16
  // picks white.
  int second = -1;
  for (int c = 0; c < 16; ++c)
    if (c != first && count[c] > 0 && (second < 0 || count[c] > count[second])) second = c;
  if (second >= 0 && count[second] * 4 >= area) return static_cast<uint8_t>(second);
  return static_cast<uint8_t>(first);
}

}  // namespace

void appendSixel(const pc::Framebuffer& fb, int maxWidth, int maxHeight, std::string& out) {
  if (fb.width <= 0 || fb.height <= 0) return;
  // Reduction by a whole factor keeps pixels square.
  int factor = 1;
  // The smallest factor that fits is taken: 640 wide into 300 needs 3, giving 213, and the one
  // leftover column is dropped.
  while ((maxWidth > 0 && fb.width / factor > maxWidth) ||
         (maxHeight > 0 && fb.height / factor > maxHeight))
    ++factor;
  int w = fb.width / factor;
  int h = fb.height / factor;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y) * w + x] =
          factor == 1 ? fb.at(x, y)
                      : areaColour(fb, x * factor, y * factor, (x + 1) * factor, (y + 1) * factor);
  out += "\x1bPq\"1;1;" + std::to_string(w) + ";" + std::to_string(h);
  for (int c = 0; c < 16; ++c) {
    const Rgb& p = kPalette[static_cast<size_t>(c)];
    out += "#" + std::to_string(c) + ";2;" + std::to_string(percent(p.r)) + ";" +
           std::to_string(percent(p.g)) + ";" + std::to_string(percent(p.b));
  }
  // A sixel character covers six rows. Each colour present gets its own pass over the band: $
  // returns to the left edge for the next colour, - moves down to the next band.
  for (int band = 0; band < h; band += 6) {
    std::array<bool, 16> present{};
    for (int y = band; y < std::min(h, band + 6); ++y)
      for (int x = 0; x < w; ++x) present[px[static_cast<size_t>(y) * w + x] & 15] = true;
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!present[static_cast<size_t>(c)]) continue;
      if (!first) out.push_back('$');
      first = false;
      out += "#" + std::to_string(c);
      char run = 0;
      int runLength = 0;
      for (int x = 0; x < w; ++x) {
        int bits = 0;
        for (int k = 0; k < 6 && band + k < h; ++k)
          if ((px[static_cast<size_t>(band + k) * w + x] & 15) == c) bits |= 1 << k;
        // Bit 0 is the top row: rows 0 and 2 set give 63 + 5 = 68, 'D'.
        char ch = static_cast<char>(63 + bits);
        if (ch != run && runLength > 0) {
          appendRun(out, run, runLength);
          runLength = 0;
        }
        run = ch;
        ++runLength;
      }
      appendRun(out, run, runLength);
    }
    out.push_back('-');
  }
  out += "\x1b\\";
}

void appendBlocks(const pc::Framebuffer& fb, const GraphicsTarget& t, std::string& out) {
  if (fb.width <= 0 || fb.height <= 0 || t.columns <= 0 || t.rows <= 0) return;
  // One cell shows two picture rows; the scale keeps the picture's proportions.
  int subRows = t.rows * 2;
  // The larger ratio makes both directions fit: 640x200 on 80x25 gives max(8, 4) = 8, hence 80
  // columns and 12 rows, with 6 blank rows above.
  double scale =
      std::max(static_cast<double>(fb.width) / t.columns, static_cast<double>(fb.height) / subRows);
  int cols = std::clamp(static_cast<int>(fb.width / scale), 1, t.columns);
  int rows = std::clamp(static_cast<int>(fb.height / scale / 2), 1, t.rows);
  int left = (t.columns - cols) / 2;
  int top = (t.rows - rows) / 2;
  auto edge = [&](int i, int limit) { return std::min(limit, static_cast<int>(i * scale + 0.5)); };
  Pen pen;
  bool known = false;
  for (int r = 0; r < rows; ++r) {
    out += "\x1b[" + std::to_string(top + r + 1) + ";" + std::to_string(left + 1) + "H";
    for (int c = 0; c < cols; ++c) {
      int x0 = edge(c, fb.width), x1 = std::max(x0 + 1, edge(c + 1, fb.width));
      int yTop = edge(2 * r, fb.height), yMid = std::max(yTop + 1, edge(2 * r + 1, fb.height));
      int yEnd = std::max(yMid + 1, edge(2 * r + 2, fb.height));
      // The + 1 above can pass the picture's border. A lower half left empty by this cut gets
      // colour 0.
      x1 = std::min(x1, fb.width);
      yMid = std::min(yMid, fb.height);
      yEnd = std::min(yEnd, fb.height);
      uint8_t upper = areaColour(fb, x0, yTop, x1, yMid);
      uint8_t lower = areaColour(fb, x0, yMid, x1, yEnd);
      // The foreground draws the upper half; the background shows as the lower half.
      Pen want = penFor(static_cast<uint8_t>((lower & 7) << 4 | upper), false, t.depth);
      // The attribute has three background bits, so colour 12 went in as 4; here the full index is
      // used.
      if (t.depth == ColorDepth::k16) want.bg = terminalColor(lower);
      // A space shows only its background, so the upper colour stands for the whole cell.
      if (t.asciiOnly) want = penFor(static_cast<uint8_t>((upper & 7) << 4), false, t.depth);
      appendPenChange(out, pen, known, want);
      pen = want;
      known = true;
      out += t.asciiOnly ? " " : "\u2580";
    }
  }
  out += "\x1b[0m";
}

void GraphicsRenderer::render(const pc::Framebuffer& fb, const GraphicsTarget& target,
                              std::string& out) {
  // The target is not compared: after a resize or other output to the screen, invalidate() must
  // come first, or an unchanged picture is not redrawn.
  if (valid_ && fb.width == width_ && fb.height == height_ && fb.pixels == shown_) return;
  // Attributes are reset before the clear so that the screen is erased in the default background.
  // Homing the cursor puts a sixel image at the top left.
  out += "\x1b[0m\x1b[2J\x1b[?25l\x1b[H";
  if (target.sixel)
    appendSixel(fb, target.pixelWidth, target.pixelHeight, out);
  else
    appendBlocks(fb, target, out);
  width_ = fb.width;
  height_ = fb.height;
  shown_ = fb.pixels;
  valid_ = true;
}

}  // namespace lx::term
