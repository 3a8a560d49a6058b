// Path selection: the file list in path mode; the chosen directory always ends in "\".
#pragma once

#include "shared/str.h"

namespace lx {

bool SelectPath(String& path);

}  // namespace lx
