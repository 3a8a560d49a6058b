// Video memory and the layouts of the video modes.
//
// Memory: B000:0000-7FFF (monochrome text, Hercules graphics), B800:0000-7FFF (colour text
// pages of 4096 bytes, CGA graphics) and four 64 KB planes at A000 (EGA/VGA graphics).
// A write to A000 goes to every plane enabled in the sequencer's map mask (port 3C4h
// index 2, reset to 0Fh by a mode set); a read comes from the plane that the graphics
// controller's read map (port 3CEh index 4) selects.
//
// The text screen that the programs draw on and the presentations show is
// textScreen(): 4000 bytes, 80 x 25 cells of character then attribute, row after row,
// at B000:0000 in mode 7 and at B800:page offset (BIOS word 004Eh) otherwise. The span
// stays valid for the machine's lifetime; it moves only when the mode or page changes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace lx::pc {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextBytes = kTextColumns * kTextRows * 2;

inline constexpr uint16_t kSegA000 = 0xA000;
inline constexpr uint16_t kSegB000 = 0xB000;
inline constexpr uint16_t kSegB800 = 0xB800;

// BIOS mode 08h is the Hercules graphics page (720 x 348, B000, four banks).
inline constexpr uint8_t kModeHercules = 0x08;

// How a mode lays out its memory. A graphics row r lies at
//   segment : (r & (banks - 1)) * bankSize + (r >> rowShift) * bytesPerRow
// with one bit per pixel, the leftmost pixel in the most significant bit.
struct ModeLayout {
  uint8_t mode = 0;
  bool text = false;
  uint16_t width = 0;   // pixels (text modes: columns)
  uint16_t height = 0;  // pixels (text modes: rows)
  uint16_t segment = 0;
  uint8_t banks = 1;
  uint16_t bankSize = 0;
  uint8_t rowShift = 0;
  uint16_t bytesPerRow = 0;
  uint8_t planes = 1;  // A000 planes that make up a pixel's colour
  bool colour = false;

  uint32_t rowOffset(uint32_t row) const {
    return (row & (banks - 1u)) * bankSize + (row >> rowShift) * bytesPerRow;
  }
};

// The layout of a BIOS mode (bit 7, "keep memory", ignored); null for a mode the machine
// does not offer.
const ModeLayout* modeLayout(uint8_t mode);

class VideoMemory {
 public:
  uint8_t read(uint16_t segment, uint16_t offset) const;
  void write(uint16_t segment, uint16_t offset, uint8_t value);

  std::span<uint8_t, 0x8000> mono() { return mono_; }
  std::span<uint8_t, 0x8000> colour() { return colour_; }
  std::span<const uint8_t, 0x8000> mono() const { return mono_; }
  std::span<const uint8_t, 0x8000> colour() const { return colour_; }
  std::span<const uint8_t, 0x10000> plane(int i) const { return planes_[i & 3]; }
  std::span<uint8_t, 0x10000> plane(int i) { return planes_[i & 3]; }

  uint8_t mapMask = 0x0F;  // planes a write to A000 reaches
  uint8_t readMap = 0;     // plane a read from A000 returns
  uint8_t seqIndex = 0;    // port 3C4h
  uint8_t gcIndex = 0;     // port 3CEh
  uint8_t crtcIndex = 0;   // port 3B4h/3D4h

  void clearText();
  void clearGraphics();

 private:
  std::array<uint8_t, 0x8000> mono_{};
  std::array<uint8_t, 0x8000> colour_{};
  std::array<std::array<uint8_t, 0x10000>, 4> planes_{};
};

// The adapter the machine pretends to have; it decides the BIOS answers of the video
// queries (display combination 1Ah, EGA information 12h/10h) and the equipment word.
enum class Adapter : uint8_t { Mda, Cga, Ega, Vga };

}  // namespace lx::pc
