/*
 * Feeds screen contents to the renderer and checks what it sends, either as exact bytes or by
 * playing them into a VtScreen and comparing each cell. The renderer remembers what it sent last,
 * so the tests depend on the order of their render calls and clear the output in between to see
 * one update at a time. Expected cells are worked out from the same screen bytes with the glyph
 * tables and pen functions.
 */
#include "platform/terminal/text_renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "vt_screen.h"

namespace lx::term {
namespace {

using testing::VtCell;
using testing::VtScreen;

// Text memory as character and attribute pairs, row by row, starting as blanks with attribute
// 0x17.
struct Screen {
  std::array<uint8_t, kScreenBytes> bytes{};
  Screen() {
    for (size_t i = 0; i < kScreenBytes; i += 2) {
      bytes[i] = ' ';
      bytes[i + 1] = 0x17;
    }
  }
  void put(int x, int y, uint8_t ch, uint8_t attr) {
    // Cell (40, 12) has its character at (12 * 80 + 40) * 2 = 2000 and its attribute at 2001.
    bytes[static_cast<size_t>((y * kColumns + x) * 2)] = ch;
    bytes[static_cast<size_t>((y * kColumns + x) * 2 + 1)] = attr;
  }
  TextFrame frame(bool blink = true) const {
    TextFrame f{bytes};
    f.blinkEnabled = blink;
    return f;
  }
};

// What the terminal must show for screen cell (x, y).
VtCell expectedCell(const Screen& s, int x, int y, bool blink, RenderSettings settings = {},
                    bool mono = false) {
  // Static, so the tables are built once and not for every compared cell.
  static const GlyphTable glyphs(false);
  static const GlyphTable ascii(true);
  uint8_t ch = s.bytes[static_cast<size_t>((y * kColumns + x) * 2)];
  uint8_t attr = s.bytes[static_cast<size_t>((y * kColumns + x) * 2 + 1)];
  Pen pen = mono ? monoPenFor(attr, blink, settings.depth) : penFor(attr, blink, settings.depth);
  return VtCell{std::string(settings.asciiOnly ? ascii[ch] : glyphs[ch]),
                pen.fg,
                pen.bg,
                pen.bold,
                pen.blink,
                pen.underline};
}

// ox and oy are where the screen's top left cell lies in the terminal. The assertion leaves this
// helper at the first wrong cell, which avoids thousands of follow-up failures, but the calling
// test goes on.
void expectShows(const VtScreen& vt, const Screen& s, int ox, int oy, bool blink,
                 RenderSettings settings = {}, bool mono = false) {
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x)
      ASSERT_EQ(vt.at(ox + x, oy + y), expectedCell(s, x, y, blink, settings, mono))
          << "cell " << x << "," << y;
}

TEST(TextRenderer, IncrementalUpdatesKeepTheTerminalEqualToTheScreen) {
  for (RenderSettings settings : {RenderSettings{}, RenderSettings{ColorDepth::k8, true}}) {
    TextRenderer r(settings);
    r.setTerminalSize(100, 30);
    VtScreen vt(100, 30);
    Screen s;
    // The fixed seed gives the same changes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string out;
    for (int round = 0; round < 60; ++round) {
      int changes = static_cast<int>(rng() % 40);
      for (int i = 0; i < changes; ++i)
        s.put(static_cast<int>(rng() % kColumns), static_cast<int>(rng() % kRows),
              static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()));
      // Blinking is off in rounds 3, 10, 17 and so on, monochrome on in 5, 16, 27 and so on, and
      // round 38 has both. Each switch alters the look of cells whose bytes did not change, and
      // the renderer has to notice that.
      bool blink = round % 7 != 3;
      bool mono = round % 11 == 5;
      TextFrame f = s.frame(blink);
      f.monochrome = mono;
      f.cursorX = static_cast<int>(rng() % kColumns);
      f.cursorY = static_cast<int>(rng() % kRows);
      out.clear();
      r.render(f, out);
      // The emulator is kept over all rounds, so a cell that the renderer wrongly skips stays
      // stale and shows up in the comparison.
      vt.apply(out);
      expectShows(vt, s, 10, 2, blink, settings, mono);
      EXPECT_EQ(vt.cursorX(), 10 + f.cursorX);
      EXPECT_EQ(vt.cursorY(), 2 + f.cursorY);
      EXPECT_TRUE(vt.cursorVisible());
    }
  }
}

TEST(TextRenderer, SendsNothingWhenNothingChangedAndLittleForOneCell) {
  TextRenderer r;
  r.setTerminalSize(80, 25);
  Screen s;
  std::string out;
  TextFrame f = s.frame();
  f.cursorVisible = false;
  r.render(f, out);
  // The first picture writes all 2000 cells, at least one byte each, plus position and colours.
  EXPECT_GT(out.size(), 2000u);
  out.clear();
  r.render(f, out);
  EXPECT_EQ(out, "");
  s.put(40, 12, 'X', 0x17);
  r.render(f, out);
  // Positions on the wire count from 1, so (40, 12) is row 13, column 41. No colour is sent
  // because 0x17 is still the active pen.
  EXPECT_EQ(out, "\x1b[13;41HX");
  out.clear();
  s.put(41, 12, 'Y', 0x1E);  // adjacent to the cursor: no move, one colour difference
  r.render(f, out);
  // 0x1E keeps the background of 0x17; foreground 14 is terminal colour 11, sent as 93.
  EXPECT_EQ(out, "\x1b[93mY");
}

TEST(TextRenderer, ShortGapsAreRewrittenLongGapsSkipped) {
  TextRenderer r;
  r.setTerminalSize(80, 25);
  Screen s;
  std::string out;
  TextFrame f = s.frame();
  f.cursorVisible = false;
  r.render(f, out);
  out.clear();
  s.put(10, 5, 'a', 0x17);
  s.put(12, 5, 'b', 0x17);
  s.put(30, 5, 'c', 0x17);
  r.render(f, out);
  // The single blank between a and b is sent again, as that is shorter than a move. After b the
  // cursor is at column 13, and 17 cells to the right lies column 30.
  EXPECT_EQ(out, "\x1b[6;11Ha b\x1b[17Cc");
}

TEST(TextRenderer, BlinkSettingChangesOnlyCellsWithBitSeven) {
  TextRenderer r;
  r.setTerminalSize(80, 25);
  Screen s;
  s.put(0, 0, 'A', 0x9F);
  std::string out;
  TextFrame f = s.frame(true);
  f.cursorVisible = false;
  r.render(f, out);
  out.clear();
  f.blinkEnabled = false;
  r.render(f, out);
  // Without blinking, 0x9F shows background 9, terminal colour 12, sent as 104. The other cells
  // have bit 7 clear and are not sent.
  EXPECT_EQ(out, "\x1b[1H\x1b[97;104mA");
  out.clear();
  r.render(f, out);
  EXPECT_EQ(out, "");
}

TEST(TextRenderer, SmallTerminalGetsANoticeAndRepaintsWhenLargeAgain) {
  TextRenderer r;
  r.setTerminalSize(60, 20);
  EXPECT_FALSE(r.fits());
  Screen s;
  std::string out;
  r.render(s.frame(), out);
  VtScreen small(60, 20);
  small.apply(out);
  std::string all;
  for (int y = 0; y < 20; ++y) all += small.row(y);
  EXPECT_NE(all.find("zu klein"), std::string::npos);
  EXPECT_NE(all.find("60 x 20"), std::string::npos);
  EXPECT_NE(all.find("n\u00f6tig"), std::string::npos);
  out.clear();
  r.render(s.frame(), out);
  EXPECT_EQ(out, "");  // the notice stays until the size changes
  r.setTerminalSize(82, 27);
  // A blank emulator of the new size: the comparison can only succeed if the renderer sends the
  // whole screen again. 82 x 27 leaves a margin of one cell on each side.
  VtScreen large(82, 27);
  r.render(s.frame(), out);
  large.apply(out);
  expectShows(large, s, 1, 1, true);
}

TEST(TextRenderer, CursorOutsideTheScreenOrHiddenIsNotShown) {
  TextRenderer r;
  r.setTerminalSize(80, 25);
  Screen s;
  std::string out;
  TextFrame f = s.frame();
  // Columns run from 0 to 79, so 80 is the first one outside.
  f.cursorX = 80;
  r.render(f, out);
  VtScreen vt(80, 25);
  vt.apply(out);
  EXPECT_FALSE(vt.cursorVisible());
  f.cursorX = 3;
  out.clear();
  r.render(f, out);
  vt.apply(out);
  EXPECT_TRUE(vt.cursorVisible());
  EXPECT_EQ(vt.cursorX(), 3);
}

}  // namespace
}  // namespace lx::term
