// The front end's overlay file on the overlay manager stand-in: the start (the program
// file, else its .OVR, else the give-up line), the placement of the overlay buffer in
// EMS or XMS as the memory use setting says, and the read recovery that reopens a stale
// file handle or asks whether to retry.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/memory/overlay_manager.h"

namespace lx::core {

// Overlay media.
inline constexpr int kOverlayConventional = 1;
inline constexpr int kOverlayEms = 2;
inline constexpr int kOverlayXms = 3;
inline constexpr uint32_t kOverlayRequirement = 160000 + 327680;
inline constexpr uint32_t kOverlayImage = 160000;  // the overlays in the program file
inline constexpr size_t kOverlayNameMax = 40;
inline constexpr uint32_t kOverlayBufferExtra = 20000;

// The medium for the memory use setting (0 optimised, 1 disk, 2 EMS, 3 XMS) and the free
// EMS and XMS bytes.
int OverlayMedium(uint8_t memoryUse, uint32_t emsFree, uint32_t xmsFree);

// Opens the overlay file: the program file (its path cut to 40 characters), else the
// path up to the first "." with ".OVR"; the buffer grows by 20,000 bytes. False when
// neither opens.
bool StartOverlayFile(std::string_view programPath);
// Reopens the overlay file by its canonical full path and hands the new handle to the
// manager; false when that fails.
bool ReopenOverlayFile();
// The read recovery around `previous` for overlay `n`: DOS errors 5, 6 and 162 reopen the
// file and read again, other errors ask `retry`. Returns the last result.
uint16_t RecoverOverlayRead(const memory::OverlayManager::ReadFunction& previous, uint16_t n,
                            const std::function<bool(uint16_t error)>& retry);

// The placement after the settings are loaded: the medium for `memoryUse` and the free
// EMS and XMS memory of the machine; the buffer moves to EMS (its handle named) or XMS,
// is cleared, and the read recovery is installed. Returns the medium the buffer went to
// (conventional memory when the manager failed at start or the move failed).
int PlaceOverlay(uint8_t memoryUse);
// The EMS handle name of the overlays: the product name and "OVR", cut to 8 characters.
std::string OverlayHandleName();

// Loads the overlay of a global command; a load that fails for good ends the program
// with run-time error 209.
void LoadCommandOverlay(uint16_t command);

// The give-up line written to standard output when no overlay file can be opened.
inline constexpr std::string_view kOverlayGiveUp = "LXDOS gibt auf!\r\nOVRLAYPROBLEM ";
void WriteOverlayGiveUp();

}  // namespace lx::core
