// The keyboard through the BIOS (interrupt 16h) and its ring buffer at 0040:001E..003D.
// With an enhanced keyboard (BIOS keyboard status bit 10h, found by DetectKeyboard) the
// extended services are used and their codes corrected: ExtKRet (E00Dh) reads as KRet,
// keypad Ctrl-Enter (E00Ah) as CtrlRet, and a code with low byte E0h from the separate
// cursor block loses that byte, so both cursor blocks read the same.
#pragma once

#include <string_view>

#include "shared/allgtyps.h"

namespace lx {

extern bool EnhancedKeyboard;

void DetectKeyboard();
bool KeyAvailable();
// Waits for the next key and returns its code, corrected as above.
Word ReadKeyCode();
// Bits 0 and 1 of the BIOS shift state (right and left Shift).
Byte ShiftState();
void FlushKeyboard();
// Appends k to the BIOS buffer; dropped when the buffer is full.
void StuffKey(Word k);
// Empties the buffer and puts up to 15 keys of s into it; 00h followed by a scan code
// makes one extended key.
void StuffString(std::string_view s);
// The correction applied to a code of the extended read service.
Word CorrectKeyCode(Word code);

}  // namespace lx
