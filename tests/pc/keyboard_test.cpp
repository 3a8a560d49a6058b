/*
 * Follows keys from the host to the program: pressKey turns a host key into scan codes on port
 * 60h, interrupt 09h turns those into codes in the BIOS ring buffer, and interrupt 16h hands them
 * out. The tests look at each stage, hook the interrupt in between and read the BIOS data area
 * directly. Several push codes straight into the ring to test the services apart from the scan
 * codes. The last test covers the table that maps a key code back to its physical key and
 * modifiers.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pc_fixture.h"

namespace lx::pc {
namespace {

class KeyboardPathTest : public PcTest {
 protected:
  // The function number goes into AH, the high byte of AX, and AL is left at zero. CX matters to
  // the store service, function 05h.
  Regs service(uint8_t function, uint16_t cx = 0) {
    Regs r;
    r.ax = static_cast<uint16_t>(function << 8);
    r.cx = cx;
    m().interrupt(0x16, r);
    return r;
  }
};

TEST_F(KeyboardPathTest, KeyPassesPort60AndInterrupt09IntoTheRingBuffer) {
  std::vector<uint8_t> seen;
  // Captured by reference because hook returns the old vector only after the lambda has been
  // built. It must stay alive as long as the hook can be called.
  InterruptVector previous;
  previous = m().ints.hook(0x09, makeVector([&](Regs& r) {
                             seen.push_back(m().in(0x60));
                             callVector(previous, r);
                           }));
  pressKey(hostKeyFor(0x48E0));  // grey cursor up
  // An extended key sends the prefix E0h as a byte of its own, so press and release make four
  // interrupts. The release code is the make code with bit 7 set: 48h becomes C8h. Reading the
  // port in the hook does not use the byte up; the chained handler still gets it.
  EXPECT_EQ(seen, (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8}));
  // Function 11h looks without removing, so function 10h still finds the key. After that the zero
  // flag reports an empty buffer.
  Regs r = service(0x11);
  EXPECT_FALSE(r.zero());
  EXPECT_EQ(r.ax, 0x48E0);
  EXPECT_EQ(service(0x10).ax, 0x48E0);
  EXPECT_TRUE(service(0x11).zero());
}

TEST_F(KeyboardPathTest, AHookThatSwallowsTheMakeCodeSwallowsTheKey) {
  InterruptVector previous;
  previous = m().ints.hook(0x09, makeVector([&](Regs& r) {
                             uint8_t scan = m().in(0x60);
                             uint8_t mods = m().bios.u8(bda::kShiftFlags1) & 0x0F;
                             if (scan == 0x3B && mods == 0x0C) {  // Ctrl-Alt-F1
                               // Since this path does not chain, it must do the old handler's
                               // closing work itself: pulse bit 7 of port 61h to acknowledge the
                               // keyboard, then send 20h to port 20h to end the interrupt.
                               m().out(0x61, m().in(0x61) | 0x80);
                               m().out(0x61, m().in(0x61) & 0x7F);
                               m().out(0x20, 0x20);
                               return;
                             }
                             callVector(previous, r);
                           }));
  pressKey(HostKey{0x3B, false, 0x0C, 0x6800});  // the hotkey
  pressKey(hostKeyFor(0x3B00, 0x00));
  // The hotkey's release code still reaches the old handler but stores nothing, so the one key
  // left is the plain F1.
  EXPECT_EQ(kbdbuf::count(m().bios), 1);
  EXPECT_EQ(service(0x10).ax, 0x3B00);
}

// The standard read turns a low byte of E0h into zero, 48E0h to 4800h, and gives keypad codes with
// a high byte of E0h the main Enter key's scan code, E00Dh to 1C0Dh. Other codes pass unchanged.
TEST_F(KeyboardPathTest, StandardServicesTranslateEnhancedCodes) {
  struct Case {
    uint16_t stored;
    uint16_t standard;
  } cases[] = {{0x48E0, 0x4800}, {0xE00D, 0x1C0D}, {0xE00A, 0x1C0A}, {0x1E61, 0x1E61}};
  for (const Case& c : cases) {
    kbdbuf::push(m().bios, c.stored);
    EXPECT_EQ(service(0x00).ax, c.standard) << std::hex << c.stored;
  }
  // F11 exists only for the enhanced services: the standard read skips it.
  kbdbuf::push(m().bios, 0x8500);
  kbdbuf::push(m().bios, 0x011B);
  EXPECT_EQ(service(0x01).ax, 0x011B);
  EXPECT_EQ(service(0x00).ax, 0x011B);
}

// The ring has 16 slots of two bytes at 1Eh to 3Ch. One stays free so that equal head and tail can
// mean empty, which leaves room for 15 keys. Each of the 40 rounds takes one key and stores it
// again, so both pointers pass the end of the ring twice while the order 1 to 15 holds.
TEST_F(KeyboardPathTest, RingBufferHoldsFifteenKeysAndWraps) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(kbdbuf::push(m().bios, static_cast<uint16_t>(i + 1)));
  EXPECT_FALSE(kbdbuf::push(m().bios, 99));
  EXPECT_EQ(service(0x05, 99).al(), 1);  // store service reports the full buffer
  for (int round = 0; round < 40; ++round) {
    EXPECT_EQ(service(0x10).ax, (round % 15) + 1);
    EXPECT_EQ(service(0x05, static_cast<uint16_t>((round % 15) + 1)).al(), 0);
    uint16_t head = m().bios.u16(bda::kKbdHead), tail = m().bios.u16(bda::kKbdTail);
    EXPECT_TRUE(head >= 0x1E && head <= 0x3C && tail >= 0x1E && tail <= 0x3C);
  }
  EXPECT_EQ(kbdbuf::count(m().bios), 15);
}

TEST_F(KeyboardPathTest, BlockingReadWaitsForAScriptedKeyOnVirtualTime) {
  m().host.schedule(std::chrono::seconds(3), [] { pressKey(hostKeyFor(0x1C0D)); });
  EXPECT_EQ(service(0x10).ax, 0x1C0D);
  EXPECT_EQ(m().clock().now(), std::chrono::seconds(3));
  // The blocking read lets the timer run on while it waits: 54 ticks fit into three seconds.
  EXPECT_EQ(m().host.ticksRun(), ticksAt(std::chrono::seconds(3)));
}

TEST_F(KeyboardPathTest, ShiftFlagsFollowTheModifiersOfTheLastKey) {
  pressKey(hostKeyFor(0x4800, 0x02));  // Shift+Up
  EXPECT_EQ(service(0x02).al() & 0x0F, 0x02);
  pressKey(hostKeyFor(0x1E01, 0x04));  // Ctrl+A
  EXPECT_EQ(service(0x02).al() & 0x0F, 0x04);
  // In AH of function 12h bit 0 is the left Ctrl key and bit 1 the left Alt key.
  EXPECT_EQ(service(0x12).ah() & 0x01, 0x01);
  pressKey(hostKeyFor(0x1E61));
  EXPECT_EQ(service(0x02).al() & 0x0F, 0x00);
  EXPECT_EQ(service(0x12).ah() & 0x03, 0x00);
}

// pressKey sends press and release, so the bit must turn on the press alone; if both turned it, it
// would never appear changed.
TEST_F(KeyboardPathTest, InsertTogglesItsStateBit) {
  pressKey(hostKeyFor(0x5200));
  EXPECT_EQ(service(0x02).al() & 0x80, 0x80);
  pressKey(hostKeyFor(0x5200));
  EXPECT_EQ(service(0x02).al() & 0x80, 0x00);
}

TEST_F(KeyboardPathTest, CtrlBreakCallsInterrupt1BAndLeavesAZeroKey) {
  int breaks = 0;
  m().ints.set(0x1B, makeVector([&](Regs&) { ++breaks; }));
  // This earlier key must be gone afterwards: a count of 1 with code 0 shows that the break
  // emptied the buffer before leaving its own entry.
  kbdbuf::push(m().bios, 0x1E61);
  HostKey k{0x46, true, 0x04, 0x0000};
  pressKey(k);
  EXPECT_EQ(breaks, 1);
  EXPECT_TRUE(m().dos.ctrlBreakHit);
  EXPECT_EQ(m().bios.u8(bda::kBreakFlag), 0x80);
  EXPECT_EQ(kbdbuf::count(m().bios), 1);
  EXPECT_EQ(service(0x10).ax, 0x0000);
}

TEST_F(KeyboardPathTest, AnyHostKeyIsHandledWithoutStuckModifiersOrBrokenPointers) {
  // The fixed seed makes a failure repeat with the same keys. With one read for seven presses the
  // ring also gets to run full.
  std::mt19937 rng(7);
  for (int i = 0; i < 5000; ++i) {
    HostKey k{static_cast<uint8_t>(rng()), (rng() & 1) != 0, static_cast<uint8_t>(rng()),
              static_cast<uint16_t>(rng())};
    pressKey(k);
    EXPECT_EQ(m().bios.u8(bda::kShiftFlags1) & 0x0F, k.shiftFlags & 0x0F);
    if (i % 7 == 0) service(0x10);
  }
  pressKey(hostKeyFor(0x1E61));
  EXPECT_EQ(m().bios.u8(bda::kShiftFlags1) & 0x0F, 0);
  uint16_t head = m().bios.u16(bda::kKbdHead), tail = m().bios.u16(bda::kKbdTail);
  EXPECT_TRUE(head >= 0x1E && head <= 0x3C && tail >= 0x1E && tail <= 0x3C);
}

TEST_F(KeyboardPathTest, DamagedBufferPointersEmptyTheBufferInsteadOfWritingAnywhere) {
  // F1h lies outside the ring. Such a pointer has to be taken as an empty buffer before the next
  // store uses it as an address.
  m().bios.set16(bda::kKbdTail, 0x00F1);
  EXPECT_TRUE(service(0x11).zero());
  EXPECT_TRUE(kbdbuf::push(m().bios, 0x1E61));
  EXPECT_EQ(service(0x10).ax, 0x1E61);
  EXPECT_EQ(m().bios.u8(bda::kEquipment), 0x21);  // nothing outside the ring was touched
}

}  // namespace
}  // namespace lx::pc

namespace lx::pc {
namespace {

// One physical key has several codes, depending on the modifiers: 3B00h and 6800h are both scan
// code 3Bh, the second with Alt. The modifiers are worked out from the code unless the caller
// passes some, and the code itself is kept unchanged in keyCode.
TEST(HostKeyFor, ScriptedKeysCarryTheirPhysicalMakeCodeAndModifiers) {
  struct Case {
    uint16_t code;
    uint8_t scan;
    bool extended;
    uint8_t mods;
  } cases[] = {
      {0x3B00, 0x3B, false, 0x00},  // F1
      {0x6800, 0x3B, false, 0x08},  // Alt-F1
      {0x5D00, 0x44, false, 0x02},  // Shift-F10
      {0x8500, 0x57, false, 0x00},  // F11
      {0x8C00, 0x58, false, 0x08},  // Alt-F12
      {0x7800, 0x02, false, 0x08},  // Alt-1
      {0x7300, 0x4B, false, 0x04},  // Ctrl-Left
      {0x73E0, 0x4B, true, 0x04},   // Ctrl-Left on the grey block
      {0x48E0, 0x48, true, 0x00},   // grey Up
      {0x1E01, 0x1E, false, 0x04},  // Ctrl-A
      {0x2C00, 0x2C, false, 0x08},  // Alt-Z (US position)
      {0x1E41, 0x1E, false, 0x02},  // Shift-A
      {0x1E61, 0x1E, false, 0x00},  // a
      {0xE00D, 0x1C, true, 0x00},   // numeric-pad Enter
      {0x1CF0, 0x1C, false, 0x08},  // Alt-Enter
      {0x0F00, 0x0F, false, 0x02},  // Shift-Tab
      {0xA500, 0x0F, false, 0x08},  // Alt-Tab
  };
  for (const Case& c : cases) {
    HostKey k = hostKeyFor(c.code);
    EXPECT_EQ(k.scanCode, c.scan) << std::hex << c.code;
    EXPECT_EQ(k.extended, c.extended) << std::hex << c.code;
    EXPECT_EQ(k.shiftFlags, c.mods) << std::hex << c.code;
    EXPECT_EQ(k.keyCode, c.code);
  }
  EXPECT_EQ(hostKeyFor(0x3B00, 0x0C).shiftFlags, 0x0C);  // given modifiers are kept
}

}  // namespace
}  // namespace lx::pc
