/*
 * Checks how a text attribute byte becomes a terminal pen, in colour and in monochrome, and how a
 * change of pen becomes an SGR sequence. Attributes go through terminalColor and the pen functions
 * first; appendPenChange then compares two pens and writes what differs.
 */
#include "platform/terminal/pen.h"

#include <gtest/gtest.h>

namespace lx::term {
namespace {

TEST(Pen, SwapsRedAndBlueBits) {
  // BIOS blue (1) is terminal colour 4, BIOS red (4) is 1, brown (6) is yellow (3).
  EXPECT_EQ(terminalColor(1), 4);
  // Bits 0 and 2 trade places while the green and intensity bits stay: 6 = 110 becomes 011 = 3,
  // and 0x0E = 1110 becomes 1011 = 0x0B.
  EXPECT_EQ(terminalColor(4), 1);
  EXPECT_EQ(terminalColor(6), 3);
  EXPECT_EQ(terminalColor(0x0E), 0x0B);
  EXPECT_EQ(terminalColor(0x09), 0x0C);
}

TEST(Pen, BitSevenBlinksOrBrightensTheBackground) {
  Pen blink = penFor(0x9F, true, ColorDepth::k16);
  // 0x9F is foreground 15 on 1 with bit 7 set. Blinking on, the background is 1, sent as 4; off,
  // bit 7 makes it 9, sent as 12.
  EXPECT_EQ(blink, (Pen{15, 4, false, true}));
  Pen bright = penFor(0x9F, false, ColorDepth::k16);
  EXPECT_EQ(bright, (Pen{15, 12, false, false}));
  // Eight colours: bright foreground as bold, the bright background falls back to its base.
  Pen eight = penFor(0x9E, false, ColorDepth::k8);
  EXPECT_EQ(eight, (Pen{3, 4, true, false}));
}

TEST(Pen, MonochromeAttributes) {
  EXPECT_EQ(monoPenFor(0x07, true, ColorDepth::k16), (Pen{7, 0, false, false, false}));
  EXPECT_EQ(monoPenFor(0x0F, true, ColorDepth::k16), (Pen{15, 0, false, false, false}));
  EXPECT_EQ(monoPenFor(0x0F, true, ColorDepth::k8), (Pen{7, 0, true, false, false}));
  // Foreground 1 means underlined normal text in monochrome, not a colour.
  EXPECT_EQ(monoPenFor(0x01, true, ColorDepth::k16), (Pen{7, 0, false, false, true}));
  EXPECT_EQ(monoPenFor(0x70, true, ColorDepth::k16), (Pen{0, 7, false, false, false}));
  EXPECT_EQ(monoPenFor(0x00, true, ColorDepth::k16), (Pen{0, 0, false, false, false}));
  EXPECT_EQ(monoPenFor(0x87, true, ColorDepth::k16), (Pen{7, 0, false, true, false}));
  EXPECT_EQ(monoPenFor(0x87, false, ColorDepth::k16), (Pen{7, 0, false, false, false}));
}

TEST(Pen, ChangesAreSentAsDifferences) {
  std::string out;
  // The false says that the terminal's current pen is not known, so a reset and both colours are
  // sent in full.
  appendPenChange(out, Pen{}, false, Pen{7, 4, false, false});
  EXPECT_EQ(out, "\x1b[0;37;44m");
  out.clear();
  appendPenChange(out, Pen{7, 4, false, false}, true, Pen{15, 4, false, false});
  EXPECT_EQ(out, "\x1b[97m");
  out.clear();
  appendPenChange(out, Pen{15, 4, false, false}, true, Pen{15, 12, false, true});
  EXPECT_EQ(out, "\x1b[5;104m");
  out.clear();
  appendPenChange(out, Pen{3, 4, true, true}, true, Pen{3, 4, false, false});
  // Bold and blink are switched off one by one; a reset would lose the colours as well.
  EXPECT_EQ(out, "\x1b[22;25m");
  out.clear();
  appendPenChange(out, Pen{3, 4, true, true}, true, Pen{3, 4, true, true});
  EXPECT_EQ(out, "");
  appendPenChange(out, Pen{7, 0}, true, Pen{7, 0, false, false, true});
  EXPECT_EQ(out, "\x1b[4m");
}

}  // namespace
}  // namespace lx::term
