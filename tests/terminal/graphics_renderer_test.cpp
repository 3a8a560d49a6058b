/*
 * Draws small synthetic framebuffers and reads the terminal output back, so the checks compare
 * pixels and cells rather than exact escape strings. Sixel output goes through a small decoder
 * kept here, block output through the VtScreen emulator. The last test keeps one renderer across
 * calls, since its memory of the previous picture is what is being checked.
 */
#include "platform/terminal/graphics_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "vt_screen.h"

namespace lx::term {
namespace {

pc::Framebuffer picture(int w, int h, uint8_t background) {
  pc::Framebuffer fb;
  fb.width = w;
  fb.height = h;
  fb.colour = true;
  fb.pixels.assign(static_cast<size_t>(w * h), background);
  return fb;
}

// Decodes the pixel rows of a sixel image ("#c;2;r;g;b" definitions, "#c" selection,
// '!' repeats, '$' carriage return, '-' next band).
std::vector<std::vector<int>> decodeSixel(const std::string& s, int& w, int& h) {
  size_t i = s.find('"');
  sscanf(s.c_str() + i, "\"1;1;%d;%d", &w, &h);
  i = s.find('#', i);
  // -1 is no palette index, so a pixel the image never paints fails the comparison.
  std::vector<std::vector<int>> px(static_cast<size_t>(h), std::vector<int>(w, -1));
  int colour = 0, x = 0, band = 0;
  auto number = [&](size_t& at) {
    size_t end = s.find_first_not_of("0123456789", at);
    int v = std::stoi(s.substr(at, end - at));
    at = end;
    return v;
  };
  for (size_t end = s.find("\x1b\\", i); i < end;) {
    char c = s[i];
    if (c == '#') {
      ++i;
      int n = number(i);
      if (s[i] == ';') {
        // Skipping the definition leaves the current colour alone; only a bare "#14" selects
        // colour 14.
        i = s.find_first_not_of("0123456789;", i);  // a palette definition
      } else {
        colour = n;
      }
      continue;
    }
    ++i;
    if (c == '$') {
      x = 0;
      continue;
    }
    if (c == '-') {
      x = 0;
      band += 6;
      continue;
    }
    int repeat = 1;
    if (c == '!') {
      repeat = number(i);
      c = s[i++];
    }
    // A data character less 63 holds six pixels, lowest bit on top: '@' (64) paints the top row
    // only, '~' (126) all six. The bounds test matters in the last band: at height 13 the band
    // starting at row 12 has one real row.
    for (int r = 0; r < repeat; ++r, ++x)
      for (int k = 0; k < 6; ++k)
        if (((c - 63) >> k & 1) && band + k < h && x < w)
          px[static_cast<size_t>(band + k)][x] = colour;
  }
  return px;
}

TEST(Sixel, EncodesEveryPixelInItsColour) {
  pc::Framebuffer fb = picture(20, 13, 1);
  for (int x = 0; x < 20; ++x) fb.pixels[static_cast<size_t>(7 * 20 + x)] = 14;
  fb.pixels[0] = 15;
  std::string out;
  appendSixel(fb, 0, 0, out);
  ASSERT_EQ(out.rfind("\x1bPq", 0), 0u);
  ASSERT_EQ(out.substr(out.size() - 2), "\x1b\\");
  EXPECT_NE(out.find("#14;2;100;100;33"), std::string::npos);  // yellow in percent
  int w = 0, h = 0;
  auto px = decodeSixel(out, w, h);
  ASSERT_EQ(w, 20);
  ASSERT_EQ(h, 13);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(px[y][x], fb.at(x, y)) << x << "," << y;
}

TEST(Sixel, ReducesToFitAndKeepsThinLines) {
  pc::Framebuffer fb = picture(640, 480, 15);
  for (int x = 0; x < 640; ++x) fb.pixels[static_cast<size_t>(240 * 640 + x)] = 0;  // 1 px line
  std::string out;
  appendSixel(fb, 320, 200, out);
  int w = 0, h = 0;
  auto px = decodeSixel(out, w, h);
  // Factor 2 would give 320 x 240, too tall for 200, so 3 is the smallest that fits: 640 / 3 =
  // 213, 480 / 3 = 160.
  EXPECT_EQ(w, 213);  // factor 3
  EXPECT_EQ(h, 160);
  // Source row 240 falls into reduced row 240 / 3 = 80 and must win over the two white rows
  // sharing it.
  EXPECT_EQ(px[80][100], 0);
  EXPECT_EQ(px[10][100], 15);
}

TEST(Blocks, FillTheTerminalKeepingProportionsAndColours) {
  // 160 x 100 pixels into 80 x 25 cells: two pixels a column, two pixel rows a half cell.
  pc::Framebuffer fb = picture(160, 100, 0);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 80; ++x) fb.pixels[static_cast<size_t>(y * 160 + x)] = 12;  // light red
  GraphicsTarget t;
  t.columns = 80;
  t.rows = 25;
  std::string out;
  appendBlocks(fb, t, out);
  testing::VtScreen vt(80, 25);
  vt.apply(out);
  EXPECT_EQ(vt.at(0, 0).glyph, "\u2580");
  EXPECT_EQ(vt.at(0, 0).fg, terminalColor(12));
  EXPECT_EQ(vt.at(0, 0).bg, terminalColor(12));
  EXPECT_EQ(vt.at(79, 0).fg, 0);
  EXPECT_EQ(vt.at(0, 24).fg, 0);
  // A cell covers four pixel rows, so the 50 red rows end halfway down cell row 12; its
  // foreground, the upper half, is still red. Column 39 holds pixels 78 and 79, the last red ones.
  EXPECT_EQ(vt.at(39, 12).fg, terminalColor(12));
  EXPECT_EQ(vt.at(40, 12).fg, 0);
}

TEST(GraphicsRenderer, RedrawsOnlyWhenThePictureChanged) {
  GraphicsRenderer r;
  GraphicsTarget t;
  pc::Framebuffer fb = picture(64, 20, 0);
  std::string out;
  r.render(fb, t, out);
  EXPECT_FALSE(out.empty());
  out.clear();
  r.render(fb, t, out);
  EXPECT_TRUE(out.empty());
  fb.pixels[5] = 15;
  r.render(fb, t, out);
  EXPECT_FALSE(out.empty());
}

}  // namespace
}  // namespace lx::term
