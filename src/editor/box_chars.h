// The box characters 179 ... 218 of code page 437 and their arms: bit 0 up, bit 1 left,
// bit 2 right, bit 3 down for single lines, bits 4 ... 7 the same for double lines.
#pragma once

#include <optional>

#include "shared/allgtyps.h"

namespace lx::editor {

inline constexpr Byte kArmUp = 1, kArmLeft = 2, kArmRight = 4, kArmDown = 8;
inline constexpr Byte kSingleArms = 0x0F, kDoubleArms = 0xF0;

constexpr bool IsBoxChar(char c) {
  auto b = static_cast<Byte>(c);
  return b >= 179 && b <= 218;
}
// The arms of a box character; 0 for any other character.
Byte ArmsOf(char c);
// The box character with exactly `arms`, none when there is no such character.
std::optional<char> BoxCharOf(Byte arms);

}  // namespace lx::editor
