// Drive selection: the list "LAUFWERKSAUSWAHL" of the drives that exist. DOS reports the
// number of drive letters; C: and above stay when DOS answers the query of their
// allocation data, A: and B: when the BIOS equipment word reports that many floppy
// drives. The current drive is preselected; choosing a drive whose data cannot be read
// beeps and keeps the list open.
#pragma once

#include <string>
#include <vector>

#include "shared/allgtyps.h"

namespace lx {

// The drives of the list, 0 = A: ... 25 = Z:.
std::vector<uint8_t> AvailableDrives();
// True when DOS can read the allocation data of `drive` (0 = A:).
bool DriveReadable(uint8_t drive);
// Shows the list; on a choice the drive becomes current and true is returned (false
// when the list ended with 11).
bool SelectDrive();

}  // namespace lx
