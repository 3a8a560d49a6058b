// What the editor takes from its surroundings for the automatic insertions. The front end
// fills it from its session (request WhoAmI); a caller without a server leaves it empty,
// and the user-name key then only beeps. Date and time come from the DOS clock.
#pragma once

#include <functional>

#include "shared/str.h"

namespace lx::editor {

struct TEditorServices {
  // The user's name, at most 48 characters are inserted.
  std::function<String()> UserName;
};

}  // namespace lx::editor
