/*
 * Checks the key codes, the event record and two small byte records. The key tables are compared
 * at compile time, so a wrong constant stops the build before a test runs. The event tests fill a
 * record through one accessor and read it through others, which fixes the byte layout. Pointers
 * travel in the 32-bit info field as handles into a table with a limited number of slots.
 */
#include "shared/allgtyps.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace lx {
namespace {

// A Ctrl+letter key carries the German-layout scan code and the control character; it
// never equals the Alt+letter code, and its high byte matches scA..scZ.
constexpr Word kCtrlLetters[] = {CtrlA, CtrlB, CtrlC, CtrlD, CtrlE, CtrlF, CtrlG, CtrlH, CtrlI,
                                 CtrlJ, CtrlK, CtrlL, CtrlM, CtrlN, CtrlO, CtrlP, CtrlQ, CtrlR,
                                 CtrlS, CtrlT, CtrlU, CtrlV, CtrlW, CtrlX, CtrlY, CtrlZ};
constexpr Word kAltLetters[] = {AltA, AltB, AltC, AltD, AltE, AltF, AltG, AltH, AltI,
                                AltJ, AltK, AltL, AltM, AltN, AltO, AltP, AltQ, AltR,
                                AltS, AltT, AltU, AltV, AltW, AltX, AltY, AltZ};
constexpr Word kScLetters[] = {scA, scB, scC, scD, scE, scF, scG, scH, scI, scJ, scK, scL, scM,
                               scN, scO, scP, scQ, scR, scS, scT, scU, scV, scW, scX, scY, scZ};

// The three tables run from A to Z in the same order, so index 2 is C, whose control character is
// 3. Each Ctrl code is compared with all Alt codes, not just the one of its own letter.
constexpr bool ctrlLettersMatchScanCodesOnly() {
  for (size_t i = 0; i < 26; ++i) {
    if (charOf(kCtrlLetters[i]) != i + 1) return false;
    if (scanOf(kCtrlLetters[i]) != kScLetters[i]) return false;
    for (Word alt : kAltLetters)
      if (alt == kCtrlLetters[i]) return false;
  }
  return true;
}
static_assert(ctrlLettersMatchScanCodesOnly());
static_assert(scanOf(AltY) == Alt_Y && scanOf(AltZ) == Alt_Z && scanOf(CtrlY) != Alt_Y);
static_assert(cCtrlZ == std::string_view("\x03\x15\x1A", 3));
// The explicit length keeps the closing zero, the character part of an Alt key, which a plain C
// string would lose.
static_assert(cAltP == std::string_view("\x03\x19\x00", 3));
static_assert(ExtKRet != KRet && charOf(ExtKRet) == charOf(KRet));

TEST(KeyCodes, KeyTextMatchesTheConstants) {
  EXPECT_EQ(KeyText(KF10), cKF10);
  EXPECT_EQ(KeyText(CtrlY), cCtrlY);
  EXPECT_EQ(KeyText(0x0000), std::string_view("\x03\0\0", 3));
}

TEST(EventRec, FieldsShareTheEightBytesAtTheirOffsets) {
  EventRec key = EventRec::keyDown(KF10);
  EXPECT_EQ(key.kind(), evKeyDown);
  // Words are stored low byte first: the kind at offset 0 and the key code at 2, so F10 = 4400h
  // gives 00h, 44h.
  EXPECT_EQ(key.bytes()[0], 0x10);
  EXPECT_EQ(key.bytes()[2], 0x00);
  EXPECT_EQ(key.bytes()[3], 0x44);

  // The negative column shows that positions are read back as signed values.
  EventRec m = EventRec::mouse(evMouseDown, 1, true, -3, 24);
  EXPECT_EQ(m.buttonState(), 1);
  EXPECT_EQ(m.doubleClick(), 1);
  EXPECT_EQ(m.posX(), -3);
  EXPECT_EQ(m.posY(), 24);
  EXPECT_TRUE(m.kind() & evMouse);

  EventRec c = EventRec::message(evCommand, 510, 0x12345678);
  EXPECT_EQ(c.command(), 510);
  EXPECT_EQ(c.info(), 0x12345678u);
  EXPECT_TRUE(c.kind() & evMessage);
  c.clear();
  EXPECT_EQ(c.kind(), evNothing);
}

TEST(EventRec, InfoCarriesPointersAsHandlesThatGoStaleSafely) {
  int a = 0, b = 0;
  EventRec e = EventRec::message(evBroadcast, 10);
  e.setInfoPtr(&a);
  EXPECT_EQ(e.infoPtr(), &a);
  e.setInfoPtr(nullptr);
  EXPECT_EQ(e.info(), 0u);
  EXPECT_EQ(e.infoPtr(), nullptr);

  e.setInfoPtr(&b);
  uint32_t old = e.info();
  std::array<int, EventInfo::kSlots> others{};
  // Taking as many handles as there are slots reuses the slot of `b` as well.
  for (int& o : others) EventInfo::handleOf(&o);
  EXPECT_EQ(EventInfo::pointerOf(old), nullptr);  // slot reused: nil, not another pointer
}

TEST(SharedRecords, DateTimeAndColoursReadTheirBytes) {
  TDaTi t;
  t.L = 0x1A2B3C4D;
  EXPECT_EQ(t.zeit(), 0x3C4D);
  EXPECT_EQ(t.datum(), 0x1A2B);
  // Only the upper word changes, so the time 3C4Dh stays.
  t.setDate(0x2222);
  EXPECT_EQ(t.L, 0x22223C4Du);

  TExtColors colors{5, 0x1F, 0x17, 0x70, 0x1E, 0x7E};
  EXPECT_EQ(std::string_view(colors.S()), std::string_view("\x1F\x17\x70\x1E\x7E", 5));
  colors.StrLen = 200;  // presets carry other values there; S() stays within five bytes
  EXPECT_EQ(colors.S().size(), 5u);
}

}  // namespace
}  // namespace lx
