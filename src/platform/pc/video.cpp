/*
 * Describes the offered video modes in a table and maps segment:offset accesses onto three
 * memories: the A000 planes, monochrome and colour. Reads and writes use the same linear address
 * split, so overlapping segments reach the same byte. The map mask and read map affect only A000
 * accesses; the clear methods bypass them.
 */
#include "platform/pc/video.h"

#include <algorithm>
#include <iterator>

namespace lx::pc {

namespace {

// mode text width height segment banks bankSize rowShift bytesPerRow planes colour
constexpr ModeLayout kModes[] = {
    {0x00, true, 40, 25, kSegB800, 1, 0, 0, 80, 1, true},
    {0x01, true, 40, 25, kSegB800, 1, 0, 0, 80, 1, true},
    {0x02, true, 80, 25, kSegB800, 1, 0, 0, 160, 1, true},
    {0x03, true, 80, 25, kSegB800, 1, 0, 0, 160, 1, true},
    {0x06, false, 640, 200, kSegB800, 2, 0x2000, 1, 80, 1, false},
    {0x07, true, 80, 25, kSegB000, 1, 0, 0, 160, 1, false},
    {kModeHercules, false, 720, 348, kSegB000, 4, 0x2000, 2, 90, 1, false},
    {0x0F, false, 640, 350, kSegA000, 1, 0, 0, 80, 1, false},
    {0x10, false, 640, 350, kSegA000, 1, 0, 0, 80, 4, true},
    {0x11, false, 640, 480, kSegA000, 1, 0, 0, 80, 1, false},
    {0x12, false, 640, 480, kSegA000, 1, 0, 0, 80, 4, true},
};

}  // namespace

const ModeLayout* modeLayout(uint8_t mode) {
  mode &= 0x7F;
  // The result points into the constant table, so it stays valid and the caller does not own it.
  auto it = std::find_if(std::begin(kModes), std::end(kModes),
                         [mode](const ModeLayout& l) { return l.mode == mode; });
  return it == std::end(kModes) ? nullptr : &*it;
}

uint8_t VideoMemory::read(uint16_t segment, uint16_t offset) const {
  // B000:8000 and B800:0000 both become B8000h and reach the first colour byte. Addresses outside
  // the three windows read as FFh, and writes to them are dropped.
  uint32_t linear = static_cast<uint32_t>(segment) * 16 + offset;
  if (linear >= 0xA0000 && linear < 0xB0000) return planes_[readMap & 3][linear - 0xA0000];
  if (linear >= 0xB0000 && linear < 0xB8000) return mono_[linear - 0xB0000];
  if (linear >= 0xB8000 && linear < 0xC0000) return colour_[linear - 0xB8000];
  return 0xFF;
}

void VideoMemory::write(uint16_t segment, uint16_t offset, uint8_t value) {
  uint32_t linear = static_cast<uint32_t>(segment) * 16 + offset;
  if (linear >= 0xA0000 && linear < 0xB0000) {
    // One write can reach several planes: mask 05h stores the value in planes 0 and 2.
    for (int p = 0; p < 4; ++p)
      if (mapMask & (1 << p)) planes_[p][linear - 0xA0000] = value;
  } else if (linear >= 0xB0000 && linear < 0xB8000) {
    mono_[linear - 0xB0000] = value;
  } else if (linear >= 0xB8000 && linear < 0xC0000) {
    colour_[linear - 0xB8000] = value;
  }
}

void VideoMemory::clearText() {
  // Both text memories are filled with blanks of attribute 07h, whichever one is on display.
  for (auto* mem : {&mono_, &colour_})
    for (size_t i = 0; i < mem->size(); i += 2) {
      (*mem)[i] = ' ';
      (*mem)[i + 1] = 0x07;
    }
}

void VideoMemory::clearGraphics() {
  for (auto& p : planes_) p.fill(0);
}

}  // namespace lx::pc
