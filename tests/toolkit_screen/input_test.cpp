/*
 * Drives the toolkit's keyboard, cursor and screen start against an emulated PC and checks what
 * the calls return and what they leave in the BIOS data area, the cursor shape and the interrupt
 * vectors. Keys enter through pc::pressKey, the headless presentation's script or StuffKey, and
 * come out through ReadKeyCode. Tests that need other hardware call start() with a new
 * configuration; those that alter the recorded state or the colours call InitScreen again so that
 * it takes effect.
 */
#include <gtest/gtest.h>

#include "platform/pc/keyboard.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit_fixture.h"

namespace lx {
namespace {

using KeyboardTest = ToolkitTest;

TEST_F(KeyboardTest, BothCursorBlocksAndBothEnterKeysReadTheSame) {
  ASSERT_TRUE(EnhancedKeyboard);
  struct Case {
    HostKey key;
    // The expected code may differ from the BIOS code in the key: 48E0h and 4800h both read as KUp
    // and E00Dh as KRet, while E02Fh passes unchanged.
    Word reads;
  } cases[] = {
      {{0x48, true, 0, 0x48E0}, KUp},   // grey cursor up
      {{0x48, false, 0, 0x4800}, KUp},  // numeric-pad cursor up
      {{0x53, true, 0, 0x53E0}, KDel},   {{0x73, true, 0x04, 0x73E0}, CtrlLeft},
      {{0x1C, true, 0, 0xE00D}, KRet},  // numeric-pad Enter
      {{0x1C, false, 0, 0x1C0D}, KRet},  {{0x1C, true, 0x04, 0xE00A}, CtrlRet},
      {{0x35, true, 0, 0xE02F}, 0xE02F},  // numeric-pad '/' keeps its code
      {{0x85, false, 0, 0x8500}, KF11},
  };
  // Each key is read back before the next is pressed, so a key that yields no code or two codes
  // upsets this loop or the check after it.
  for (const auto& c : cases) {
    pc::pressKey(c.key);
    ASSERT_TRUE(KeyAvailable());
    EXPECT_EQ(ReadKeyCode(), c.reads) << std::hex << c.key.keyCode;
  }
  EXPECT_FALSE(KeyAvailable());
}

TEST_F(KeyboardTest, StandardServicesAreUsedWithoutAnEnhancedKeyboard) {
  start({.enhancedKeyboard = false});
  EXPECT_FALSE(EnhancedKeyboard);
  pc::pressKey({0x48, true, 0, 0x48E0});
  pc::pressKey({0x85, false, 0, 0x8500});  // F11 does not exist for these services
  pc::pressKey({0x1C, true, 0, 0xE00D});
  // Three keys were pressed but only two come out: F11 leaves nothing behind, so Enter follows
  // cursor up directly.
  EXPECT_EQ(ReadKeyCode(), KUp);
  EXPECT_EQ(ReadKeyCode(), KRet);
  EXPECT_FALSE(KeyAvailable());
}

TEST_F(KeyboardTest, ReadKeyCodeWaitsForTheScriptAndShiftStateFollowsTheKey) {
  // The shift state is scripted along with each key and changes only as that key is read, so it
  // must be checked between the reads.
  screen->key(KUp, 0x02);
  screen->key(KDn, 0x01);
  screen->key(KDn, 0x00);
  EXPECT_EQ(ReadKeyCode(), KUp);
  EXPECT_EQ(ShiftState(), 0x02);
  EXPECT_EQ(ReadKeyCode(), KDn);
  EXPECT_EQ(ShiftState(), 0x01);
  EXPECT_EQ(ReadKeyCode(), KDn);
  EXPECT_EQ(ShiftState(), 0x00);
}

TEST_F(KeyboardTest, StuffKeyWrapsAndDropsKeysWhenTheBufferIsFull) {
  // The BIOS ring has 16 word slots and keeps one free, since equal pointers mean empty. Of these
  // 20 keys the first 15, 1E00h to 1E0Eh, stay and the later ones are lost.
  for (int i = 0; i < 20; ++i) StuffKey(static_cast<Word>(0x1E00 + i));
  EXPECT_EQ(pc::kbdbuf::count(m().bios), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKeyCode(), 0x1E00 + i);
  EXPECT_FALSE(KeyAvailable());
  // The pointers are now near the end of the ring: stuffing wraps from 3Ch to 1Eh.
  m().bios.set16(pc::bda::kKbdHead, 0x3C);
  m().bios.set16(pc::bda::kKbdTail, 0x3C);
  // KF1 fills the slot at 3Ch and the tail wraps to 1Eh; KF2 goes there and leaves the tail at
  // 20h.
  StuffKey(KF1);
  StuffKey(KF2);
  EXPECT_EQ(m().bios.u16(pc::bda::kKbdTail), 0x20);
  EXPECT_EQ(ReadKeyCode(), KF1);
  EXPECT_EQ(ReadKeyCode(), KF2);
  // Both reads left the ring empty with its pointers at 20h; the flush has to bring them back to
  // 1Eh, not just make them equal.
  FlushKeyboard();
  EXPECT_EQ(m().bios.u16(pc::bda::kKbdHead), 0x1E);
  EXPECT_EQ(m().bios.u16(pc::bda::kKbdTail), 0x1E);
}

TEST_F(KeyboardTest, StuffStringEmptiesTheBufferAndTakesAtMostFifteenKeys) {
  StuffKey(KESC);
  // The length is given because the text holds a zero byte, which introduces an extended key: 00h
  // 44h becomes F10. The 19 bytes thus make 18 keys, of which a, b, F10 and c to n fit. The ESC
  // stuffed before is gone.
  StuffString(
      std::string_view("ab\x00\x44"
                       "cdefghijklmnopq",
                       19));
  EXPECT_EQ(pc::kbdbuf::count(m().bios), 15);
  EXPECT_EQ(ReadKeyCode(), 'a');
  EXPECT_EQ(ReadKeyCode(), 'b');
  EXPECT_EQ(ReadKeyCode(), KF10);
  EXPECT_EQ(ReadKeyCode(), 'c');
  for (int i = 0; i < 10; ++i) ReadKeyCode();
  EXPECT_EQ(ReadKeyCode(), 'n');
  EXPECT_FALSE(KeyAvailable());
}

using CursorTest = ToolkitTest;

TEST_F(CursorTest, RecordedShapeIsNormalisedAtStart) {
  struct Case {
    pc::MachineConfig config;
    uint16_t recorded, normalised;
  } cases[] = {
      {{.adapter = pc::Adapter::Mda, .videoMode = 7}, 0x0607, 0x0B0C},
      {{}, 0x0067, 0x0607},
      {{}, 0x0607, 0x0607},
      {{.adapter = pc::Adapter::Mda, .videoMode = 7}, 0x0B0C, 0x0B0C},
  };
  for (const Case& c : cases) {
    start(c.config);
    // start() has already run InitScreen once, so the shape is recorded afterwards and InitScreen
    // called again to normalise it.
    m().bios.set16(pc::bda::kCursorShape, c.recorded);
    InitScreen();
    EXPECT_EQ(m().cursorShape(), c.normalised) << std::hex << c.recorded;
  }
}

TEST_F(CursorTest, CursorKindsFollowTheAdapterColumn) {
  const uint16_t colour[4] = {0x0607, 0x0407, 0x4608, 0x4309};
  const uint16_t mono[4] = {0x0B0C, 0x090C, 0x0608, 0x0408};
  for (int k = 0; k < 4; ++k) {
    SetCursorKind(k);
    EXPECT_EQ(m().cursorShape(), colour[k]) << k;
  }
  start({.adapter = pc::Adapter::Mda, .videoMode = 7});
  for (int k = 0; k < 4; ++k) {
    SetCursorKind(k);
    EXPECT_EQ(m().cursorShape(), mono[k]) << k;
  }
}

TEST_F(CursorTest, HideAndShowToggleBitFiveOfTheStartLine) {
  SetCursorKind(1);
  HideCursor();
  EXPECT_EQ(m().cursorShape(), 0x2407);
  EXPECT_FALSE(m().cursorVisible());
  ShowCursor();
  EXPECT_EQ(m().cursorShape(), 0x0407);
  SetCursorPos(12, 7);
  EXPECT_EQ(m().cursorColumn(), 12);
  EXPECT_EQ(m().cursorRow(), 7);
}

using ScreenStartTest = ToolkitTest;

TEST_F(ScreenStartTest, BlinkingIsSwitchedOffPerAdapterClass) {
  struct Case {
    pc::MachineConfig config;
    int adapterClass;
    bool canSwitch;
  } cases[] = {
      {{.adapter = pc::Adapter::Vga}, 3, true},
      {{.adapter = pc::Adapter::Ega}, 2, true},
      {{.adapter = pc::Adapter::Cga}, 1, false},                 // nothing can be done on CGA
      {{.adapter = pc::Adapter::Mda, .videoMode = 7}, 0, true},  // port 3B8h
  };
  for (const Case& c : cases) {
    start(c.config);
    EXPECT_EQ(AdapterClass(), c.adapterClass);
    EXPECT_TRUE(m().blink);
    SetBlinking(false);
    // Where blinking can't be switched, the call must leave it on, so the expected state is the
    // opposite of canSwitch.
    EXPECT_EQ(m().blink, !c.canSwitch) << c.adapterClass;
    SetBlinking(true);
    EXPECT_TRUE(m().blink);
  }
}

TEST_F(ScreenStartTest, StartSwitchesBlinkingOffOnlyWhenAColourNeedsBit7) {
  EXPECT_TRUE(m().blink);  // the start colours have no bright background
  TExtColors bright = kStartColors;
  // 9Fh has bit 7 set. With blinking on, that bit would make the text blink instead of giving a
  // bright background.
  bright.HellWin = 0x9F;
  Colors = bright;
  InitScreen();
  EXPECT_FALSE(m().blink);
}

TEST_F(ScreenStartTest, MonochromeScreenTakesTheMonochromeColours) {
  EXPECT_FALSE(MonoScreen);
  EXPECT_EQ(Colors.Window, 0x17);
  start({.adapter = pc::Adapter::Mda, .videoMode = 7});
  EXPECT_TRUE(MonoScreen);
  EXPECT_TRUE(TextModeOk);
  // start() assigns kStartColors before InitScreen, so these values show that InitScreen itself
  // exchanged the colours.
  EXPECT_EQ(Colors.Window, 0x07);
  EXPECT_EQ(Colors.HellWin, 0x0F);
  EXPECT_EQ(Colors.StrLen, 5);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(ScreenPtr), m().video.mono().data());
}

TEST_F(ScreenStartTest, GraphicsModeAtStartClearsTextModeOk) {
  pc::Regs r;
  // AH = 0 of interrupt 10h sets the video mode in AL, here the graphics mode 12h.
  r.ax = 0x0012;
  m().interrupt(0x10, r);
  InitScreen();
  EXPECT_FALSE(TextModeOk);
}

TEST_F(ScreenStartTest, CtrlBreakSetsBreakFlagFromCheckBreak) {
  BreakFlag = false;
  pc::pressKey({0x46, true, 0x04, 0});
  EXPECT_TRUE(BreakFlag);
  BreakFlag = false;
  CheckBreak = false;
  pc::pressKey({0x46, true, 0x04, 0});
  EXPECT_FALSE(BreakFlag);
  // CheckBreak is a global that the fixture doesn't reset, so it is put back for the tests that
  // follow.
  CheckBreak = true;
}

}  // namespace
}  // namespace lx

namespace lx {
namespace {

TEST(ScreenLifecycle, BreakHandlerIsInstalledOnAFreshMachineAndRemovedByDoneScreen) {
  pc::machine().reset(std::make_unique<pc::VirtualClock>());
  InitScreen();
  // The reset drops the vector while the toolkit's own variables live on, so the next InitScreen
  // can't rely on having hooked it before.
  pc::machine().reset(std::make_unique<pc::VirtualClock>());  // no DoneScreen in between
  EXPECT_FALSE(pc::machine().ints.get(0x1B));
  InitScreen();
  EXPECT_TRUE(pc::machine().ints.get(0x1B));
  InitScreen();  // a second start does not hook twice
  // One DoneScreen has to be enough after repeated starts.
  DoneScreen();
  EXPECT_FALSE(pc::machine().ints.get(0x1B));
}

}  // namespace
}  // namespace lx
