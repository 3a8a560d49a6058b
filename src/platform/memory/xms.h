// The XMS stand-in (extended memory through the XMS driver's entry point): blocks of
// whole kilobytes owned by handles, with the driver's error codes. The free size is a
// setting of the machine; with nothing configured the driver is absent. Moves copy
// between conventional memory (a host buffer) and a block, as function 0Bh.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lx::memory {

inline constexpr uint16_t kXmsMaxHandles = 32;

// Error codes (BL after a failed call).
inline constexpr uint8_t kXmsOk = 0x00;
inline constexpr uint8_t kXmsNoDriver = 0x80;  // function not implemented: no driver
inline constexpr uint8_t kXmsNoMemory = 0xA0;
inline constexpr uint8_t kXmsNoHandles = 0xA1;
inline constexpr uint8_t kXmsInvalidHandle = 0xA2;
inline constexpr uint8_t kXmsInvalidOffset = 0xA4;  // of the source
inline constexpr uint8_t kXmsInvalidDestOffset = 0xA6;
inline constexpr uint8_t kXmsInvalidLength = 0xA7;

struct XmsAllocation {
  uint8_t status = kXmsOk;
  uint16_t handle = 0;
};

class Xms {
 public:
  // Installs the driver with `kb` free kilobytes (0: no driver); every block is freed.
  void configure(uint16_t kb);
  bool present() const { return totalKb_ > 0; }
  // Function 00h: XMS 3.0.
  uint16_t version() const { return 0x0300; }
  // Function 08h: the free kilobytes (blocks never fragment here, so the largest free
  // block is all of it).
  uint16_t freeKb() const;
  uint32_t freeBytes() const { return uint32_t{freeKb()} * 1024; }
  // Function 09h.
  XmsAllocation allocate(uint16_t kb);
  // Function 0Ah.
  uint8_t release(uint16_t handle);
  std::optional<uint16_t> sizeKb(uint16_t handle) const;
  // Function 0Bh between conventional memory and block `handle` at byte `offset`; the
  // length must be even.
  uint8_t write(uint16_t handle, uint32_t offset, std::span<const uint8_t> from);
  uint8_t read(uint16_t handle, uint32_t offset, std::span<uint8_t> to) const;

 private:
  struct Block {
    bool open = false;
    uint16_t kb = 0;
    std::vector<uint8_t> bytes;
  };
  uint8_t region(uint16_t handle, uint32_t offset, size_t length, uint8_t badOffset) const;
  uint16_t totalKb_ = 0;
  std::vector<Block> blocks_;  // index + 1 = handle
};

// The machine's XMS driver.
Xms& machineXms();

}  // namespace lx::memory
