/*
 * Turns a decoded line into the picture's bit order and polarity with one lookup per byte in a
 * 256-entry table built at compile time.
 */
#include "faxpic/mh_line.h"

namespace lx::faxpic {

namespace {

constexpr std::array<uint8_t, 256> makeReversedInverted() {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (b & (1 << bit)) r |= 0x80 >> bit;
    // For example 01h, just the leftmost pixel black, reverses to 80h and inverts to 7Fh.
    t[static_cast<size_t>(b)] = static_cast<uint8_t>(~r);
  }
  return t;
}

constexpr std::array<uint8_t, 256> kReversedInverted = makeReversedInverted();

}  // namespace

void toPictureForm(const MhLine& working, MhLine& picture) {
  for (int i = 0; i < kLineBytes; ++i) picture[i] = kReversedInverted[working[i]];
}

}  // namespace lx::faxpic
