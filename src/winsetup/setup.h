// The setup program: start dialog, copying with the progress dialog, the WIN.INI and
// Program Manager changes, the closing dialog.
#pragma once

#include "winsetup/setup_state.h"

namespace lx::winsetup {

// The directories as the setup starts with them: the source below the program's
// directory (CLIENTS\WINDOWS) and the Windows directory, or WIN.INI [LXINSTALL]
// SOURCEDIR and DESTDIR; both end in a backslash.
SetupState InitialState();

// How a run ended.
enum class SetupEnd { Installed, Cancelled, CopyCancelled, NoProgramManager, NoProgressWindow };

// Runs the setup on the dialog layer until it ends; `state` shows what it did.
SetupEnd RunSetup(SetupState& state);

}  // namespace lx::winsetup
