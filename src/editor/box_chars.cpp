/*
 * Converts between box characters and their arm bits through one table, indexed by character minus
 * 179.
 */
#include "editor/box_chars.h"

namespace lx::editor {

namespace {

constexpr Byte kFirstBox = 179;
// Characters 179 ... 218 in order.
constexpr Byte kArms[40] = {
    0x09, 0x0B, 0x29, 0x92, 0x82, 0x28, 0xB0, 0x90, 0xA0, 0x30,  // │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝
    0x12, 0x21, 0x0A, 0x05, 0x07, 0x0E, 0x0D, 0x06, 0x0F, 0x49,  // ╜ ╛ ┐ └ ┴ ┬ ├ ─ ┼ ╞
    0x94, 0x50, 0xC0, 0x70, 0xE0, 0xD0, 0x60, 0xF0, 0x61, 0x16,  // ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧ ╨
    0x68, 0x86, 0x14, 0x41, 0x48, 0x84, 0x96, 0x69, 0x03, 0x0C,  // ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌
};

}  // namespace

Byte ArmsOf(char c) {
  return IsBoxChar(c) ? kArms[static_cast<Byte>(c) - kFirstBox] : 0;
}

// Arms 0x0C (right and down) match index 39, giving character 218; a lone arm such as 0x01 matches
// nothing.
std::optional<char> BoxCharOf(Byte arms) {
  for (int i = 0; i < 40; ++i)
    if (kArms[i] == arms) return static_cast<char>(kFirstBox + i);
  return std::nullopt;
}

}  // namespace lx::editor
