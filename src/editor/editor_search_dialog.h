// The search dialog "SUCHEN": the search text and the options match case and phonetic.
#pragma once

#include "editor/editor_search.h"

namespace lx::editor {

// Edits `rec`; false when the dialog was cancelled.
bool RunSearchDialog(TSearchRec& rec);

}  // namespace lx::editor
