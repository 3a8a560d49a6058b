// The whole run of the front end on the PC model: the error handling and overlay start,
// the toolkit, the start order (program directory, DOS version, mouse, settings,
// connect, settings file, resident question, colours, start screen, overlay placement),
// one main menu session, and the exit procedure on every way out.
#pragma once

#include <cstdint>

namespace lx::core {

// The error handling start and the overlay file (the program file or its .OVR); false,
// after the give-up line on standard output, when neither opens.
bool StartOverlay();

// Runs the front end (starting the overlay first unless StartOverlay did); the machine, the
// DOS services, its EMS and XMS and the network station must be set up. Returns the exit
// code (0 on every orderly end).
int RunFrontEnd();

// The medium the overlay buffer went to in the last run.
int OverlayMediumInUse();

}  // namespace lx::core
