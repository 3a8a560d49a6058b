/*
 * Works back from a BIOS key word to the key press that produces it. The high byte is first taken
 * as the make code, with modifiers guessed from the character in the low byte. Two tables then
 * override that result for words whose high byte is not a make code. The word itself is passed on
 * unchanged.
 */
#include <iterator>

#include "platform/pc/keyboard.h"

namespace lx::pc {

namespace {

constexpr uint8_t kShift = 0x02, kCtrl = 0x04, kAlt = 0x08;

// BIOS key-word high bytes that are not make codes: a run of words and the make code of
// its first key.
struct Run {
  // Make codes rise in step with the words: 5600h is the third of the run from 54h, so it becomes
  // 3Bh + 2 = 3Dh with Shift.
  uint8_t first, last, make, mods;
};
constexpr Run kRuns[] = {
    {0x54, 0x5D, 0x3B, kShift}, {0x5E, 0x67, 0x3B, kCtrl}, {0x68, 0x71, 0x3B, kAlt},
    {0x78, 0x83, 0x02, kAlt},   {0x85, 0x86, 0x57, 0},     {0x87, 0x88, 0x57, kShift},
    {0x89, 0x8A, 0x57, kCtrl},  {0x8B, 0x8C, 0x57, kAlt},
};

struct Single {
  uint8_t code, make, mods;
  bool grey;
};
constexpr Single kSingles[] = {
    {0x73, 0x4B, kCtrl, false}, {0x74, 0x4D, kCtrl, false}, {0x75, 0x4F, kCtrl, false},
    {0x76, 0x51, kCtrl, false}, {0x77, 0x47, kCtrl, false}, {0x84, 0x49, kCtrl, false},
    {0x8D, 0x48, kCtrl, false}, {0x8E, 0x4A, kCtrl, false}, {0x8F, 0x4C, kCtrl, false},
    {0x90, 0x4E, kCtrl, false}, {0x91, 0x50, kCtrl, false}, {0x92, 0x52, kCtrl, false},
    {0x93, 0x53, kCtrl, false}, {0x94, 0x0F, kCtrl, false}, {0x95, 0x35, kCtrl, true},
    {0x96, 0x37, kCtrl, false}, {0x97, 0x47, kAlt, true},   {0x98, 0x48, kAlt, true},
    {0x99, 0x49, kAlt, true},   {0x9B, 0x4B, kAlt, true},   {0x9D, 0x4D, kAlt, true},
    {0x9F, 0x4F, kAlt, true},   {0xA0, 0x50, kAlt, true},   {0xA1, 0x51, kAlt, true},
    {0xA2, 0x52, kAlt, true},   {0xA3, 0x53, kAlt, true},   {0xA4, 0x35, kAlt, true},
    {0xA5, 0x0F, kAlt, false},  {0xA6, 0x1C, kAlt, true},
};

bool letterKey(uint8_t scan) {
  return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) ||
         (scan >= 0x2C && scan <= 0x32);
}

// Modifiers that a word with a make-code high byte implies.
uint8_t impliedModifiers(uint8_t scan, uint8_t ch) {
  // Tested before the letter keys, because this low byte means Alt whatever the key is.
  if (ch == 0xF0) return kAlt;  // AltRet, AltESC ...
  if (scan == 0x1C && ch == 0x0A) return kCtrl;
  if (scan == 0x0E && ch == 0x7F) return kCtrl;
  if (scan == 0x0F && ch == 0x00) return kShift;
  // From here the key is a letter, and the character alone decides: 1E00h is Alt, 1E01h Ctrl,
  // 1E41h Shift and 1E61h none.
  if (!letterKey(scan)) return 0;
  if (ch == 0x00) return kAlt;
  if (ch >= 0x01 && ch <= 0x1A) return kCtrl;
  if (ch >= 'A' && ch <= 'Z') return kShift;
  return 0;
}

}  // namespace

HostKey hostKeyFor(uint16_t keyCode, uint8_t shiftFlags) {
  HostKey k;
  k.keyCode = keyCode;
  uint8_t scan = static_cast<uint8_t>(keyCode >> 8);
  uint8_t ch = static_cast<uint8_t>(keyCode);
  uint8_t mods = 0;
  if (scan == 0xE0) {  // numeric-pad Enter and Ctrl-Enter
    k.scanCode = 0x1C;
    k.extended = true;
    mods = ch == 0x0A ? kCtrl : 0;
  } else {
    k.scanCode = scan;
    // 48E0h is a grey cursor key, but 00E0h has no scan code and is a plain character, so it gets
    // no prefix.
    k.extended = ch == 0xE0 && scan != 0;
    mods = impliedModifiers(scan, ch);
    for (const Run& r : kRuns)
      if (ch == 0 && scan >= r.first && scan <= r.last) {
        k.scanCode = static_cast<uint8_t>(r.make + (scan - r.first));
        mods = r.mods;
      }
    // The codes here do not overlap the runs, so at most one entry of either table applies. Low
    // byte E0h is accepted too: 8DE0h becomes make code 48h with the prefix and Ctrl.
    for (const Single& s : kSingles)
      if ((ch == 0 || ch == 0xE0) && scan == s.code) {
        k.scanCode = s.make;
        k.extended = s.grey || ch == 0xE0;
        mods = s.mods;
      }
  }
  // Implied modifiers are only added; those passed by the caller stay set.
  k.shiftFlags = static_cast<uint8_t>(shiftFlags | mods);
  return k;
}

}  // namespace lx::pc
