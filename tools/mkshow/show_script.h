// The readable source of a screen show (docs/shows.md): frames as rows of text with rows
// of attribute keys, display times, transparency.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "packing/show_writer.h"

namespace lx::show {

struct ShowScript {
  unsigned framesPerBlock = 10;
  std::vector<ShowFrame> frames;
};

struct ParsedScript {
  ShowScript script;
  std::string error;  // "line N: ..." when the source is faulty
};

ParsedScript parseShowScript(std::string_view text);

}  // namespace lx::show
