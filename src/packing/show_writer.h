// Builds a screen show file from its frames (the authoring tool and the tests use it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packing/show_player.h"

namespace lx::show {

struct ShowFrame {
  Screen cells{};
  int16_t displayMs = 0;
};

struct BuiltShow {
  std::vector<uint8_t> bytes;
  std::string error;  // empty on success
};

// Packs the frames in blocks of framesPerBlock (1..16) frames each.
BuiltShow buildShow(const std::vector<ShowFrame>& frames, unsigned framesPerBlock);

}  // namespace lx::show
