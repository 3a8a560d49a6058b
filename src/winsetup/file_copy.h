// Copying the setup's files from the source to the destination directory.
#pragma once

#include <cstdint>

#include "winsetup/setup_state.h"

namespace lx::winsetup {

// The 4-KB blocks of the listed files present in the source directory.
uint32_t TotalBlocks(const std::string& sourceDirectory);
// Copies one file as its mode says, with the progress shown in state.progress and the
// questions and error boxes over it.
void CopySetupFile(SetupState& state, const SetupFile& file);
// The percent that `copied` of `total` blocks make, at most 100 (100 for no blocks).
int CopyPercent(uint32_t copied, uint32_t total);

}  // namespace lx::winsetup
