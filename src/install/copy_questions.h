// The questions of the copy runs that are asked again after an Esc that did not end the
// program.
#pragma once

#include <string_view>

namespace lx::install {

// Attention sound and the question; Esc leads to the abort question and asks again.
// True for Yes, false for No.
bool AskUntilAnswered(std::string_view text);

}  // namespace lx::install
