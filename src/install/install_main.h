// The installer's run: start-up, the main loop and the end through the exit handler.
#pragma once

#include <string>
#include <vector>

namespace lx::install {

// Runs the installer with its command-line parameters (CP437) on the machine's screen,
// DOS services and the shell given to UseShell; returns the process exit code (always 0).
int RunInstall(const std::vector<std::string>& parameters);

}  // namespace lx::install
