// The installer's boxes: notices with the one button "Weiter"/"Continue", the yes/no
// questions after the attention sound, and the message box labels of the language.
#pragma once

#include <string_view>

#include "shared/allgtyps.h"

namespace lx::install {

// A warning box (titled WarnTitle, or `title` when given) with the one button 4005;
// any other answer leads to the abort question and shows the box again.
void InstallNotice(std::string_view text, std::string_view title = {});

// Attention sound and a question box: 12 yes, 13 no, 11 Esc.
Word Question(std::string_view text);

// Puts the message box labels into the chosen language.
void ApplyLanguageLabels();

}  // namespace lx::install
