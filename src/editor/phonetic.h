// The four-character sound code of the phonetic search: the first character upper-cased,
// then the digits of the following consonants (B F P V 1, C G J K Q S X Z 2, D T 3, L 4,
// M N 5, R 6), a digit equal to the last one written passed over, filled with "0".
#pragma once

#include <string_view>

#include "shared/str.h"

namespace lx::editor {

Str<4> PhoneticCode(std::string_view text);

// True for the characters of a word of the phonetic search (codes 65 to 122).
constexpr bool IsPhoneticWordChar(char c) {
  auto b = static_cast<unsigned char>(c);
  return b >= 65 && b <= 122;
}

}  // namespace lx::editor
