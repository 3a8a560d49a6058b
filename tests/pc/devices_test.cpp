/*
 * Drives the emulated mouse, speaker and headless screen through the interrupts and ports a DOS
 * program would use, then checks registers, logs and machine state. Mouse reports enter from the
 * host side as text cells and come out of interrupt 33h, or of an installed handler, as pixels.
 * The headless tests feed scripted input on the virtual clock, so arrival times can be compared
 * exactly. Screen contents are read back as text, as cells and as a bitmap file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "pc_fixture.h"
#include "platform/headless/headless.h"

namespace lx::pc {
namespace {

class MouseDriverTest : public PcTest {
 protected:
  Regs mouse(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return call(0x33, ax, bx, cx, dx);
  }
  // One handler call as the driver passes it: AX holds the events, BX the buttons, CX and DX the
  // position.
  struct Call {
    uint16_t events, buttons, x, y;
  };
  std::vector<Call> calls;
  // The handler captures this fixture and appends to calls, so it must not be run once the test
  // has ended.
  void install(uint16_t mask) {
    Regs r;
    r.ax = 0x000C;
    r.cx = mask;
    r.proc = makeVector([this](Regs& e) { calls.push_back({e.ax, e.bx, e.cx, e.dx}); });
    m().interrupt(0x33, r);
  }
};

TEST_F(MouseDriverTest, ResetReportsTheDriverAndItsButtons) {
  Regs r = mouse(0x0000);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  EXPECT_FALSE(m().mouse.visible());
  mouse(0x0001);
  EXPECT_TRUE(m().mouse.visible());
  // Two hides need two shows. After one show the pointer is still one short, so it stays hidden.
  mouse(0x0002);
  mouse(0x0002);
  mouse(0x0001);
  EXPECT_FALSE(m().mouse.visible());  // hide counts nest
}

TEST_F(MouseDriverTest, WithoutAMouseTheVectorIsEmpty) {
  // Replaces the machine from SetUp. With no driver behind the vector AX comes back as it went in,
  // and the host's button press leaves no trace.
  reset({.mouse = false});
  Regs r = mouse(0x0000);
  EXPECT_EQ(r.ax, 0x0000);
  moveMouse({3, 3, 1, 0});
  EXPECT_EQ(m().mouse.buttons, 0);
}

// A cell is 8 by 8 pixels, so cell 10, 5 is reported as 80, 40. Each call names what changed since
// the report before: buttons going from 1 to 3 is a right press alone, while a move to column 11
// with buttons going from 3 to 2 gives one call with two event bits.
TEST_F(MouseDriverTest, HandlerReceivesEveryEventKindInPixels) {
  mouse(0x0000);
  install(0x7F);
  moveMouse({10, 5, 0, 0});
  moveMouse({10, 5, 1, 0});
  moveMouse({10, 5, 3, 0});
  moveMouse({11, 5, 2, 0});
  moveMouse({11, 5, 0, 0});
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].events, mouseev::kMove);
  EXPECT_EQ(calls[0].x, 80);
  EXPECT_EQ(calls[0].y, 40);
  EXPECT_EQ(calls[1].events, mouseev::kLeftDown);
  EXPECT_EQ(calls[2].events, mouseev::kRightDown);
  EXPECT_EQ(calls[2].buttons, 3);
  EXPECT_EQ(calls[3].events, mouseev::kMove | mouseev::kLeftUp);
  EXPECT_EQ(calls[4].events, mouseev::kRightUp);
  // Function 5 with BX 0 asks about the left button. It returns where the press happened, 80,
  // though the pointer has since moved to 88.
  Regs r = mouse(0x0005, 0);
  EXPECT_EQ(r.bx, 1);  // one left press
  EXPECT_EQ(r.cx, 80);
}

// The same registers carry the new mask and handler in and the old ones out, so a program can put
// the earlier handler back later.
TEST_F(MouseDriverTest, ExchangeHandsBackThePreviousHandler) {
  mouse(0x0000);
  install(0x01);
  InterruptVector first = m().mouse.handler;
  Regs r;
  r.ax = 0x0014;
  r.cx = 0x7F;
  r.proc = makeVector([](Regs&) {});
  m().interrupt(0x33, r);
  EXPECT_EQ(r.proc, first);
  EXPECT_EQ(r.cx, 0x01);
}

TEST_F(MouseDriverTest, ReportsBeyondTheScreenAreClippedAndBadButtonsMasked) {
  mouse(0x0000);
  install(0x7F);
  for (HostMouse h : {HostMouse{-5, -9, 0xFF, 1}, HostMouse{32767, 32767, 0xF8, -1},
                      HostMouse{-32768, 300, 0x04, 0}}) {
    moveMouse(h);
    EXPECT_GE(m().mouse.column(), 0);
    EXPECT_LE(m().mouse.column(), 79);
    EXPECT_GE(m().mouse.row(), 0);
    EXPECT_LE(m().mouse.row(), 24);
    EXPECT_EQ(m().mouse.buttons & ~0x03, 0);
  }
  // Cell 200, 200 is clipped to the last pixel of the 640 by 200 area, not to the corner of the
  // last cell, which would be 632, 192.
  moveMouse({200, 200, 0, 0});
  Regs r = mouse(0x0003);
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 199);
  EXPECT_EQ(r.bx, 0);
}

using SpeakerTest = PcTest;

// B6h prepares timer channel 2 for a low byte followed by a high byte. The divisor 1193 gives
// 1193182 / 1193, or 1000 Hz. Bits 0 and 1 of port 61h switch the tone, and they are changed by
// read and write back so the port's other bits survive.
TEST_F(SpeakerTest, ToneLogRecordsFrequencyAndLength) {
  m().out(0x43, 0xB6);
  m().out(0x42, static_cast<uint8_t>(1193));
  m().out(0x42, static_cast<uint8_t>(1193 >> 8));
  m().out(0x61, m().in(0x61) | 0x03);
  advance(Micros(50000));
  m().out(0x61, m().in(0x61) & 0xFC);
  ASSERT_EQ(m().speaker.log.size(), 1u);
  EXPECT_EQ(m().speaker.log[0].hz, 1000u);
  EXPECT_EQ(m().speaker.log[0].length, Micros(50000));
  EXPECT_FALSE(m().speaker.sounding());
}

using HeadlessTest = PcTest;

// Each key takes one 100 ms step, so four keys and the pause of one second end at 1.4 s. The scan
// codes for Z and y are those of a German layout, where the two keys trade places.
TEST_F(HeadlessTest, ScriptedKeysArriveAtTheirVirtualMoments) {
  headless::HeadlessPresentation screen(Micros(100000));
  screen.keys({0x3B00, 0x011B});
  screen.pause(std::chrono::seconds(1));
  screen.type("Zy");
  Regs r;
  std::vector<uint16_t> got;
  for (int i = 0; i < 4; ++i) {
    r.ax = 0x1000;
    m().interrupt(0x16, r);
    got.push_back(r.ax);
  }
  EXPECT_EQ(got, (std::vector<uint16_t>{0x3B00, 0x011B, 0x155A, 0x2C79}));
  EXPECT_EQ(m().clock().now(), Micros(1400000));
  EXPECT_GT(screen.presentCount(), 0u);
}

TEST_F(HeadlessTest, RunScriptDeliversEveryItemIntoTheMachine) {
  headless::HeadlessPresentation screen;
  Regs r;
  r.ax = 0x0000;
  m().interrupt(0x33, r);
  screen.type("ab");
  screen.mouse(7, 3, 1);
  screen.runScript();
  EXPECT_EQ(kbdbuf::count(m().bios), 2);
  EXPECT_EQ(m().mouse.column(), 7);
  EXPECT_EQ(m().mouse.buttons, 1);
  EXPECT_EQ(m().clock().now(), screen.scriptEnd());
}

TEST_F(HeadlessTest, ScreenReadsAsUtf8TextAndCells) {
  headless::HeadlessPresentation screen;
  auto s = m().textScreen();
  // The string's closing zero is left out by the loop bound below. In UTF-8 the seven characters
  // take 13 bytes, so the 15 compared at the end include two line ends: trailing blanks are
  // dropped and the second row is empty.
  const char text[] = "Gr\x81\xE1 \xC9\xCD";
  for (size_t i = 0; i + 1 < sizeof text; ++i) {
    s[i * 2] = static_cast<uint8_t>(text[i]);
    s[i * 2 + 1] = 0x1F;
  }
  EXPECT_EQ(screen.row(0), "Grüß ╔═");
  EXPECT_EQ(screen.cell(2, 0).ch, 0x81);
  EXPECT_EQ(screen.cell(2, 0).attr, 0x1F);
  EXPECT_EQ(screen.cell(90, 0).ch, ' ');  // outside: a blank cell
  EXPECT_EQ(screen.screenText().substr(0, 15), "Grüß ╔═\n\n");
}

TEST_F(HeadlessTest, FramebufferIsWrittenAsPbm) {
  headless::HeadlessPresentation screen;
  // The process number keeps test runs going on side by side from writing to the same file.
  auto file =
      std::filesystem::temp_directory_path() / ("lx_pc_fb_" + std::to_string(getpid()) + ".pbm");
  EXPECT_FALSE(screen.writePbm(file));  // text mode: nothing to write
  Regs r;
  r.ax = 0x0011;
  m().interrupt(0x10, r);
  // Mode 11h has one bit per pixel, so F0h lights the left four of eight pixels. The file holds
  // the inverse, 0Fh.
  m().video.write(0xA000, 0, 0xF0);
  ASSERT_TRUE(screen.writePbm(file));
  std::ifstream in(file, std::ios::binary);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "P4");
  std::getline(in, header);
  EXPECT_EQ(header, "640 480");
  char first = 0;
  in.read(&first, 1);
  EXPECT_EQ(static_cast<uint8_t>(first), 0x0F);  // lit pixels are white (0 in PBM)
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace lx::pc
