// What happens to one index entry whose target may already exist: the decision of its
// copy mode, given the target's presence and the installation's mode flags.
#pragma once

#include "shared/allgtyps.h"

namespace lx::install {

enum class CopyDecision {
  Skip,            // not copied
  Copy,            // copied (a plain copy of mode '+' appends)
  AskReplace,      // question 1005: Yes copies, No skips
  MoveOldAndCopy,  // the existing target moves to the extension OLD, then the copy
  AskVersion,      // the existing target's stamp is shown with question 1007
};

CopyDecision DecideCopy(Byte copyMode, bool targetExists, bool updateMode, bool globalOverwrite);

}  // namespace lx::install
