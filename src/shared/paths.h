// DOS path texts: joining a directory and a name, and splitting a path at its last
// backslash or colon. Results are at most 80 characters (names at most 64).
#pragma once

#include <string_view>

#include "shared/str.h"

namespace lx {

// dir + "\" + name (each cut to 80), with runs of backslashes reduced to one and spaces
// removed.
String JoinPath(std::string_view dir, std::string_view name);
// The part before the last '\' or ':'; a colon stays, and so does a backslash right
// after a colon ("C:\FILE" gives "C:\"). Empty without a separator.
String DirOfPath(std::string_view path);
// The part after the last '\' or ':'; all of the path without a separator.
String NameOfPath(std::string_view path);

}  // namespace lx
