/*
 * Reduces a word to a short code so that words of similar sound compare equal; empty text gives
 * "0000".
 */
#include "editor/phonetic.h"

#include "shared/strings.h"

namespace lx::editor {

namespace {

char DigitOf(char c) {
  switch (UpperASM(c)) {
    case 'B': case 'F': case 'P': case 'V':
      return '1';
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z':
      return '2';
    case 'D': case 'T':
      return '3';
    case 'L':
      return '4';
    case 'M': case 'N':
      return '5';
    case 'R':
      return '6';
    default:
      return 0;
  }
}

}  // namespace

Str<4> PhoneticCode(std::string_view text) {
  char code[4] = {'0', '0', '0', '0'};
  if (!text.empty()) {
    code[0] = UpperASM(text[0]);
    // A first letter never equals a digit, so "Pfister" gives P123, with the f still counted.
    char last = code[0];
    size_t written = 1;
    for (size_t i = 1; i < text.size() && written < 4; ++i) {
      char d = DigitOf(text[i]);
      // Vowels are skipped without resetting `last`, so "Banane" gives B500 with a single 5.
      if (d == 0 || d == last) continue;
      code[written++] = d;
      last = d;
    }
  }
  return Str<4>(std::string_view(code, 4));
}

}  // namespace lx::editor
