// Line drivers: the line configuration and the driver question of an update.
#pragma once

namespace lx::install {

// The whole line configuration, one line after the other; returns when the user chooses
// to go on with the installation.
void ConfigureLines();

// Update mode: asks whether the line drivers are to be replaced too and runs the line
// configuration on Yes.
void DriverQuestion();

}  // namespace lx::install
