// The BIOS data area at 0040:0000 as a byte array with accessors at the BIOS offsets.
// Words and double words are little-endian, as on the PC.
#pragma once

#include <array>
#include <cstdint>

namespace lx::pc {

namespace bda {
inline constexpr uint16_t kEquipment = 0x0010;     // word: bits 4-5 initial video mode
inline constexpr uint16_t kShiftFlags1 = 0x0017;   // sb1_... bits
inline constexpr uint16_t kShiftFlags2 = 0x0018;   // sb2_... bits
inline constexpr uint16_t kKbdHead = 0x001A;       // word: offset of the oldest key
inline constexpr uint16_t kKbdTail = 0x001C;       // word: offset of the next free slot
inline constexpr uint16_t kKbdBuffer = 0x001E;     // 16 words up to 003Dh
inline constexpr uint16_t kKbdBufferEnd = 0x003E;  // one past the last word
inline constexpr uint16_t kVideoMode = 0x0049;     // byte
inline constexpr uint16_t kColumns = 0x004A;       // word
inline constexpr uint16_t kPageSize = 0x004C;      // word: bytes per video page
inline constexpr uint16_t kPageOffset = 0x004E;    // word: start of the active page
inline constexpr uint16_t kCursorPos = 0x0050;     // 8 words: column, row per page
inline constexpr uint16_t kCursorShape = 0x0060;   // word: end line (low), start line (high)
inline constexpr uint16_t kActivePage = 0x0062;    // byte
inline constexpr uint16_t kCrtcPort = 0x0063;      // word: 3B4h or 3D4h
inline constexpr uint16_t kModeControl = 0x0065;   // byte: last mode-control value
inline constexpr uint16_t kTickCount = 0x006C;     // dword: ticks since midnight
inline constexpr uint16_t kMidnight = 0x0070;      // byte: set when the counter wrapped
inline constexpr uint16_t kBreakFlag = 0x0071;     // byte: bit 7 set by Ctrl-Break
inline constexpr uint16_t kKbdStart = 0x0080;      // word: buffer start offset (001Eh)
inline constexpr uint16_t kKbdEnd = 0x0082;        // word: buffer end offset (003Eh)
inline constexpr uint16_t kRows = 0x0084;          // byte: rows - 1
inline constexpr uint16_t kKbdStatus = 0x0096;     // byte: bit 4 enhanced keyboard
inline constexpr uint8_t kEnhancedKeyboard = 0x10;
inline constexpr uint16_t kSize = 0x0100;
}  // namespace bda

class BiosDataArea {
 public:
  uint8_t u8(uint16_t off) const { return bytes_[off % bda::kSize]; }
  uint16_t u16(uint16_t off) const { return static_cast<uint16_t>(u8(off) | u8(off + 1) << 8); }
  uint32_t u32(uint16_t off) const { return u16(off) | static_cast<uint32_t>(u16(off + 2)) << 16; }
  void set8(uint16_t off, uint8_t v) { bytes_[off % bda::kSize] = v; }
  void set16(uint16_t off, uint16_t v) {
    set8(off, static_cast<uint8_t>(v));
    set8(off + 1, static_cast<uint8_t>(v >> 8));
  }
  void set32(uint16_t off, uint32_t v) {
    set16(off, static_cast<uint16_t>(v));
    set16(off + 2, static_cast<uint16_t>(v >> 16));
  }
  std::array<uint8_t, bda::kSize>& bytes() { return bytes_; }
  const std::array<uint8_t, bda::kSize>& bytes() const { return bytes_; }

 private:
  std::array<uint8_t, bda::kSize> bytes_{};
};

}  // namespace lx::pc
