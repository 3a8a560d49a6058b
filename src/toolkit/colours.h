// The shared attribute set and the adapter's blink control.
#pragma once

#include "shared/allgtyps.h"

namespace lx {

// Roles: WinHead, Window, AuswFarbe, Hell, HellWin.
inline constexpr TExtColors kStartColors{5, 0x70, 0x17, 0x70, 0x0F, 0x1F};
inline constexpr TExtColors kMonoColors{5, 0x70, 0x07, 0x70, 0x0F, 0x0F};

extern TExtColors Colors;

// 0 monochrome, 1 CGA, 2 EGA, 3 VGA, from the equipment word and the BIOS video queries.
int AdapterClass();
// Blinking on, or off so that attribute bit 7 selects a bright background (nothing on CGA).
void SetBlinking(bool on);
// True when one of the five attributes of `c` has bit 7 set.
bool NeedsBrightBackground(const TExtColors& c);

}  // namespace lx
