// The small one-line input dialogs of the lists: a title, optional prompt lines, one input
// line and "~F10~-Ok"; F10 and Enter end it with 101, Esc with 11.
#pragma once

#include <string_view>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

inline constexpr std::string_view kNewEntryTitle = "NEUEINTRAG";

// Asks for a line of at most `maxLen` characters (1 ... 255) in a field `width` columns
// wide, starting with `text`; the prompt's lines ("\xFC" breaks them, the input line takes
// the row of the last one) stand above it. True when it ended with 101 and the text,
// trailing spaces removed, is not empty; then `text` holds it.
bool AskLine(std::string_view title, std::string_view prompt, int width, int maxLen, Word lineFlags,
             String& text);

// The new-entry dialog: titled `title` ("NEUEINTRAG" when empty), one line of `maxLen`
// characters, starting empty.
bool AskNewEntry(std::string_view title, int maxLen, String& text, Word lineFlags = 0);

}  // namespace lx
