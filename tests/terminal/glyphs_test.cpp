/*
 * Checks both modes of the byte-to-glyph table: built with false it yields the UTF-8 text of PC
 * symbols, built with true one printable ASCII character for each of the 256 bytes.
 */
#include "platform/terminal/glyphs.h"

#include <gtest/gtest.h>

namespace lx::term {
namespace {

TEST(Glyphs, ControlBytesShowTheirPcSymbols) {
  GlyphTable utf8(false);
  EXPECT_EQ(utf8[0x00], " ");
  EXPECT_EQ(utf8[0x01], "\u263A");
  EXPECT_EQ(utf8[0x1A], "\u2192");
  EXPECT_EQ(utf8[0x7F], "\u2302");
  EXPECT_EQ(utf8[0xC9], "\u2554");
  EXPECT_EQ(utf8[0x81], "\u00FC");
  EXPECT_EQ(utf8['A'], "A");
}

TEST(Glyphs, AsciiFallbackIsOneByteForEveryCell) {
  GlyphTable ascii(true);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    std::string_view g = ascii[static_cast<uint8_t>(b)];
    ASSERT_EQ(g.size(), 1u) << b;
    EXPECT_GE(static_cast<unsigned char>(g[0]), 0x20) << b;
    EXPECT_LT(static_cast<unsigned char>(g[0]), 0x7F) << b;
  }
  EXPECT_EQ(ascii[0x81], "u");
  EXPECT_EQ(ascii[0x8E], "A");
  EXPECT_EQ(ascii[0xC4], "-");
  EXPECT_EQ(ascii[0xBA], "|");
  EXPECT_EQ(ascii[0xC9], "+");
  EXPECT_EQ(ascii[0xDB], "#");
  EXPECT_EQ(ascii[0xB1], "#");
  EXPECT_EQ(ascii[0xE1], "s");
}

}  // namespace
}  // namespace lx::term
