// The version stamps of the suite's programs (see stamp.h for how a program carries one).
#pragma once

#include "stamp/stamp.h"

namespace lx::stamp {

inline constexpr auto kLxdosStamp =
    makeStamp("3.01a LXDOS.EXE (0115)", "Lumarex DOS Client (c) 1995 Lumarex");
inline constexpr auto kInstallStamp =
    makeStamp("3.01a INSTALL.EXE (0101)", "Lumarex Server Installation (c) 1995 Lumarex");
inline constexpr auto kSetupStamp =
    makeStamp("3.01a SETUP.EXE (0100)", "Lumarex Windows Setup (c) 1995 Lumarex");

// IDSCAN's copyright line, also shown in its banner.
inline constexpr char kIdscanCopyright[] = "(c) 1995 Lumarex";
inline constexpr auto kIdscanStamp = makeStamp("1.00d IDSCAN.EXE (0102)", kIdscanCopyright);

}  // namespace lx::stamp
