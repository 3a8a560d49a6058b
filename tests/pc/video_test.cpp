/*
 * Sets video modes through interrupt 10h, writes to video memory and ports, and checks the result
 * in the BIOS data area, in the text screen or in a captured framebuffer. The capture turns planes
 * and interleaved banks into one colour number per pixel, which lets the tests name pixels by
 * column and row. SetUp starts in colour text mode 3. Tests for other adapters call reset with
 * their own configuration first, since the adapter decides which modes are accepted.
 */
#include <gtest/gtest.h>

#include "pc_fixture.h"
#include "platform/pc/framebuffer.h"

namespace lx::pc {
namespace {

class VideoBiosTest : public PcTest {
 protected:
  Regs video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return call(0x10, ax, bx, cx, dx);
  }
};

TEST_F(VideoBiosTest, GraphicsModesDescribeTheirMemoryLayout) {
  struct Case {
    uint8_t mode;
    uint16_t width, height, segment;
    uint8_t banks;
    uint16_t bytesPerRow;
    uint32_t row5;  // offset of pixel row 5
  } cases[] = {
      {0x06, 640, 200, 0xB800, 2, 80, 0x2000 + 2 * 80},
      {0x08, 720, 348, 0xB000, 4, 90, 0x2000 + 1 * 90},
      {0x0F, 640, 350, 0xA000, 1, 80, 5 * 80},
      {0x10, 640, 350, 0xA000, 1, 80, 5 * 80},
      {0x11, 640, 480, 0xA000, 1, 80, 5 * 80},
      {0x12, 640, 480, 0xA000, 1, 80, 5 * 80},
  };
  for (const Case& c : cases) {
    const ModeLayout* l = modeLayout(c.mode);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->text);
    EXPECT_EQ(l->width, c.width);
    EXPECT_EQ(l->height, c.height);
    EXPECT_EQ(l->segment, c.segment);
    EXPECT_EQ(l->banks, c.banks);
    EXPECT_EQ(l->bytesPerRow, c.bytesPerRow);
    EXPECT_EQ(l->rowOffset(5), c.row5) << int(c.mode);
  }
}

TEST_F(VideoBiosTest, ModeTwelveFramebufferFollowsPlanesAndMapMask) {
  video(0x0012);
  EXPECT_EQ(video(0x0F00).al(), 0x12);
  EXPECT_FALSE(m().textMode());
  const ModeLayout& l = m().layout();
  m().video.write(l.segment, static_cast<uint16_t>(l.rowOffset(10) + 2), 0x80);  // all planes
  // Port 3C4h selects register 2, the map mask, and 3C5h sets it. Byte 2 of the row covers pixels
  // 16 to 23. The write of 41h sets bits 6 and 0, pixels 17 and 23, in plane 0 and clears bit 7
  // there, so pixel 16 drops from 15 to 14.
  m().out(0x3C4, 2);
  m().out(0x3C5, 0x01);  // blue plane only
  m().video.write(l.segment, static_cast<uint16_t>(l.rowOffset(10) + 2), 0x41);
  Framebuffer fb = captureFramebuffer(m());
  ASSERT_EQ(fb.width, 640);
  ASSERT_EQ(fb.height, 480);
  EXPECT_EQ(fb.at(16, 10), 14);  // plane 0 overwritten: 15 without blue
  EXPECT_EQ(fb.at(17, 10), 1);
  EXPECT_EQ(fb.at(23, 10), 1);
  EXPECT_EQ(fb.at(18, 10), 0);
}

TEST_F(VideoBiosTest, HerculesRowsInterleaveOverFourBanks) {
  reset({.adapter = Adapter::Mda, .videoMode = 7});
  video(0x0008);
  ASSERT_EQ(m().videoMode(), kModeHercules);
  const ModeLayout& l = m().layout();
  // Rows 0 to 3 touch each bank once, row 4 is the second line of bank 0 and row 347 is the last
  // on the screen.
  for (uint32_t row : {0u, 1u, 2u, 3u, 4u, 347u})
    m().video.write(l.segment, static_cast<uint16_t>(l.rowOffset(row)), 0xFF);
  Framebuffer fb = captureFramebuffer(m());
  ASSERT_EQ(fb.width, 720);
  for (int row : {0, 1, 2, 3, 4, 347}) EXPECT_EQ(fb.at(0, row), 15) << row;
  EXPECT_EQ(fb.at(0, 5), 0);
  EXPECT_EQ(m().video.mono()[0x6000 + 90 * 86], 0xFF);  // row 347 = bank 3, line 86
}

TEST_F(VideoBiosTest, LeavingGraphicsReturnsToAClearedTextScreen) {
  // A mark that must be gone later, to show that the mode change clears the text rather than
  // bringing it back.
  m().textScreen()[0] = 'X';
  video(0x0012);
  video(0x0003);
  EXPECT_TRUE(m().textMode());
  EXPECT_EQ(m().textScreen()[0], ' ');
  EXPECT_EQ(m().textScreen()[1], 0x07);
  EXPECT_TRUE(captureFramebuffer(m()).pixels.empty());
}

TEST_F(VideoBiosTest, UnsupportedModesLeaveTheModeUnchanged) {
  video(0x0013);
  EXPECT_EQ(m().videoMode(), 3);
  video(0x0008);  // Hercules graphics needs the monochrome adapter
  EXPECT_EQ(m().videoMode(), 3);
}

TEST_F(VideoBiosTest, VideoQueriesAnswerPerAdapter) {
  struct Case {
    Adapter adapter;
    bool vga, ega;
  } cases[] = {{Adapter::Vga, true, true},
               {Adapter::Ega, false, true},
               {Adapter::Cga, false, false},
               {Adapter::Mda, false, false}};
  for (const Case& c : cases) {
    reset({.adapter = c.adapter});
    // A program detects VGA by AL coming back as 1Ah, and EGA or better by BL no longer holding
    // the 10h it passed in. Adapters without the service leave the register as it was.
    EXPECT_EQ(video(0x1A00).al() == 0x1A, c.vga);
    EXPECT_EQ(video(0x1200, 0x0010).bl() != 0x10, c.ega);
  }
}

TEST_F(VideoBiosTest, CursorAndBlinkServicesUpdateTheBiosRecord) {
  video(0x0100, 0, 0x0B0C);
  EXPECT_EQ(m().bios.u16(bda::kCursorShape), 0x0B0C);
  // DH is the row and DL the column: 0A05h means row 10, column 5.
  video(0x0200, 0, 0, 0x0A05);
  EXPECT_EQ(m().cursorColumn(), 5);
  EXPECT_EQ(m().cursorRow(), 10);
  video(0x0100, 0, 0x2607);
  EXPECT_FALSE(m().cursorVisible());
  EXPECT_TRUE(m().blink);
  video(0x1003, 0x0000);
  EXPECT_FALSE(m().blink);
}

// Starting in the last row, the line feed has nowhere to go, so the screen moves up: "ab" ends in
// row 23 and c opens a fresh row 24. The cast to uint8_t keeps a negative char from spilling into
// AH.
TEST_F(VideoBiosTest, TeletypeWritesAndScrollsAtTheBottom) {
  video(0x0200, 0, 0, 0x1800);  // row 24
  for (char c : std::string("ab\r\nc")) video(static_cast<uint16_t>(0x0E00 | uint8_t(c)));
  auto s = m().textScreen();
  EXPECT_EQ(s[23 * 160], 'a');
  EXPECT_EQ(s[23 * 160 + 2], 'b');
  EXPECT_EQ(s[24 * 160], 'c');
  EXPECT_EQ(m().cursorColumn(), 1);
  EXPECT_EQ(m().cursorRow(), 24);
}

TEST_F(VideoBiosTest, ActivePageMovesTheTextScreen) {
  video(0x0501);
  EXPECT_EQ(m().bios.u16(bda::kPageOffset), 0x1000);
  // Comparing addresses shows that the text screen is a view into adapter memory at the page
  // offset, not a copy. The monochrome adapter has its own memory.
  EXPECT_EQ(m().textScreen().data(), m().video.colour().data() + 0x1000);
  reset({.adapter = Adapter::Mda, .videoMode = 7});
  EXPECT_EQ(m().textScreen().data(), m().video.mono().data());
}

}  // namespace
}  // namespace lx::pc

namespace lx::pc {
namespace {

TEST_F(VideoBiosTest, LightPenRegistersTellHerculesGraphicsFromMonochromeText) {
  reset({.adapter = Adapter::Mda, .videoMode = 7});
  // Registers 10h and 11h of the display controller hold the high and low byte of the light pen
  // address. Each is selected through port 3B4h before it is read from 3B5h.
  auto lightPen = [&] {
    m().out(0x3B4, 0x10);
    uint16_t v = static_cast<uint16_t>(m().in(0x3B5) << 8);
    m().out(0x3B4, 0x11);
    return static_cast<uint16_t>(v | m().in(0x3B5));
  };
  EXPECT_LT(lightPen(), 0x0B8D);
  video(0x0008);
  EXPECT_GE(lightPen(), 0x0B8D);
  video(0x0007);
  video(0x0200, 0, 0, 0x0102);  // row 1, column 2
  m().out(0x3B4, 0x0F);
  // Register 0Fh is the low byte of the cursor address, counted in cells: 1 * 80 + 2.
  EXPECT_EQ(m().in(0x3B5), 82);
}

}  // namespace
}  // namespace lx::pc
