// What the editor takes from its surroundings. The front end fills it from its session
// and its resident kernel; a caller without them (the installer) leaves the members
// empty, and the keys that need them only beep. Date and time come from the DOS clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "shared/str.h"

namespace lx::editor {

struct TEditorServices {
  // The user's name (request WhoAmI); at most 48 characters are inserted.
  std::function<String()> UserName;
  // The user number of request GetUserId and the program directory (with its trailing
  // backslash): together they name the clipboard and transfer files.
  std::function<uint32_t()> UserId;
  String ProgramDir;
  // The screen selection on the saved screen of the application below: given the
  // proposed width and height, the chosen rectangle's lines (none when cancelled).
  std::function<std::vector<String>(int width, int height)> ImportScreen;
  // The temporary leave that lets the resident kernel type the key file `keyFile` into
  // the application below (empty: nothing to type).
  std::function<void(std::string_view keyFile)> TemporaryLeave;
};

}  // namespace lx::editor
