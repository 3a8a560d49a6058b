/*
 * Maps a copy mode and three flags to an action without touching a file, so the caller has to ask,
 * move and copy.
 */
#include "install/copy_decision.h"

#include "install/index_files.h"

namespace lx::install {

CopyDecision DecideCopy(Byte copyMode, bool targetExists, bool updateMode, bool globalOverwrite) {
  switch (copyMode) {
    case kModeAlways:
    case kModeAppend:
    case kModeOverwrite:
    case kModeNew:
      return CopyDecision::Copy;
    case kModeAsk:
      // The overwrite flag is tested before the update mode, so with both set an existing target
      // is copied over without a question.
      if (!targetExists || globalOverwrite) return CopyDecision::Copy;
      return updateMode ? CopyDecision::Skip : CopyDecision::AskReplace;
    case kModeReplaceOld:
      return targetExists && !globalOverwrite ? CopyDecision::MoveOldAndCopy : CopyDecision::Skip;
    case kModeVersion:
      return targetExists ? CopyDecision::AskVersion : CopyDecision::Copy;
    // An unknown mode copies nothing.
    default:
      return CopyDecision::Skip;
  }
}

}  // namespace lx::install
