// The boxes and lists of the line configuration: a list whose Esc key leads to the abort
// question, and a box with a title of the catalogue.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/allgtyps.h"

namespace lx::install {

// Shows `entries` in a list titled `title`, the first one current, and returns the chosen
// entry (1-based). Esc asks the abort question and shows the list again.
int ChooseEntry(std::string_view title, const std::vector<std::string>& entries);

// A box titled with text `title` showing text `text`.
void TitledBox(Word title, Word text);

}  // namespace lx::install
