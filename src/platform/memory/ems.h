// The EMS stand-in (expanded memory, interrupt 67h as the programs use it): 16 KB
// logical pages owned by handles, with the driver's status codes. The free size is a
// setting of the machine; with no pages configured the driver is absent. Moves copy
// between conventional memory (a host buffer) and a handle's pages, as function 5700h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lx::memory {

inline constexpr uint32_t kEmsPageSize = 16384;
inline constexpr uint16_t kEmsMaxPages = 2048;  // 32 MB
inline constexpr uint16_t kEmsMaxHandles = 255;
inline constexpr size_t kEmsNameSize = 8;

// Status codes (AH after the call).
inline constexpr uint8_t kEmsOk = 0x00;
inline constexpr uint8_t kEmsNoDriver = 0x80;  // internal error: what a call without driver sees
inline constexpr uint8_t kEmsInvalidHandle = 0x83;
inline constexpr uint8_t kEmsNoHandles = 0x85;
inline constexpr uint8_t kEmsMoreThanTotal = 0x87;
inline constexpr uint8_t kEmsMoreThanFree = 0x88;
inline constexpr uint8_t kEmsZeroPages = 0x89;
inline constexpr uint8_t kEmsPageOutOfRange = 0x8A;
inline constexpr uint8_t kEmsRegionTooLong = 0x93;  // a move beyond the handle's pages
inline constexpr uint8_t kEmsNameInUse = 0xA1;

struct EmsAllocation {
  uint8_t status = kEmsOk;
  uint16_t handle = 0;
};

class Ems {
 public:
  // Installs the driver with `pages` free pages (0: no driver); every handle is freed.
  void configure(uint16_t pages);
  bool present() const { return totalPages_ > 0; }
  // Function 46h: 4.0.
  uint8_t version() const { return 0x40; }
  // Function 42h.
  uint16_t totalPages() const { return totalPages_; }
  uint16_t freePages() const;
  uint32_t freeBytes() const { return uint32_t{freePages()} * kEmsPageSize; }
  // Function 43h.
  EmsAllocation allocate(uint16_t pages);
  // Function 45h.
  uint8_t release(uint16_t handle);
  // Function 4Bh: open handles.
  uint16_t handleCount() const;
  // Function 4Ch: pages of a handle (nullopt for an invalid handle).
  std::optional<uint16_t> pagesOf(uint16_t handle) const;
  // Functions 5301h and 5300h: an 8-byte name, cut or padded with zero bytes; a name
  // other than all zeros may belong to one handle only.
  uint8_t setName(uint16_t handle, std::string_view name);
  std::optional<std::array<char, kEmsNameSize>> name(uint16_t handle) const;
  // Function 5700h between conventional memory and the pages of `handle`, starting at
  // logical page `page`, byte `offset` (below 16384).
  uint8_t write(uint16_t handle, uint16_t page, uint16_t offset, std::span<const uint8_t> from);
  uint8_t read(uint16_t handle, uint16_t page, uint16_t offset, std::span<uint8_t> to) const;

 private:
  struct Handle {
    bool open = false;
    uint16_t pages = 0;
    std::array<char, kEmsNameSize> name{};
    std::vector<uint8_t> bytes;
  };
  // The bytes a move touches, or a status.
  uint8_t region(uint16_t handle, uint16_t page, uint16_t offset, size_t length,
                 size_t* start) const;
  uint16_t totalPages_ = 0;
  std::vector<Handle> handles_;  // index = handle number; 0 is the system's handle
};

// The machine's EMS driver.
Ems& machineEms();

}  // namespace lx::memory
