// The video BIOS (interrupt 10h): 00h set mode (text 00h-03h, 07h; graphics 06h, 08h
// Hercules, 0Fh, 10h, 11h, 12h; other modes are refused and leave the mode unchanged),
// 01h cursor shape, 02h/03h cursor position, 05h active page, 06h/07h scroll, 08h read
// cell, 09h/0Ah write cells, 0Eh teletype, 0Fh current mode, 10h/03h blink or intensity,
// 11h/30h font information, 12h/10h EGA information, 1Ah/00h display combination.
// The adapter (MachineConfig) decides which of the queries answer.
#pragma once

namespace lx::pc {

class Machine;

void installVideoBios(Machine& m);

}  // namespace lx::pc
