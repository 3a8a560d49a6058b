// The print capture state of one LPT port: the shell's 63-byte capture flags table
// (multi-byte values big-endian) and the capture calls of B8h and DFh on it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace lx::netware {

inline constexpr size_t kCaptureFlagsSize = 0x3F;
inline constexpr size_t kCaptureSettable = 0x2A;  // bytes 01h..29h may be set

// Offsets in the capture flags.
namespace capture {
inline constexpr size_t kPrintFlags = 0x01;
inline constexpr size_t kTabSize = 0x02;
inline constexpr size_t kCopies = 0x04;
inline constexpr size_t kBanner = 0x07;  // 13 bytes
inline constexpr size_t kLocalLpt = 0x15;
inline constexpr size_t kFlushTimeout = 0x16;  // ticks, big-endian
inline constexpr size_t kFlushOnClose = 0x18;
inline constexpr size_t kLines = 0x19;     // big-endian
inline constexpr size_t kColumns = 0x1B;   // big-endian
inline constexpr size_t kFormName = 0x1D;  // 13 bytes
inline constexpr size_t kCaptured = 0x2A;  // FFh while captured
inline constexpr size_t kTargetConnection = 0x35;
inline constexpr size_t kJobOpen = 0x36;
inline constexpr size_t kQueueSet = 0x37;  // FFh when a print queue is set
inline constexpr size_t kQueueId = 0x39;   // big-endian
}  // namespace capture

using CaptureFlags = std::array<uint8_t, kCaptureFlagsSize>;

// The flags of an uncaptured port `lpt` (0..2).
CaptureFlags defaultCaptureFlags(uint8_t lpt);

// B802h: copies min(size of `out`, 63) bytes.
void readCaptureFlags(const CaptureFlags& flags, std::span<uint8_t> out);
// B803h: only bytes 01h..29h take the caller's values; byte 00h and the status part stay.
void writeCaptureFlags(CaptureFlags& flags, std::span<const uint8_t> in);
// B806h: FFh when a job is open, else the queue is set for the next capture start.
uint8_t setCaptureQueue(CaptureFlags& flags, uint8_t connection, uint32_t queueId);
// DFh/04h: the port is captured from now on.
void startCapture(CaptureFlags& flags);
// DFh/05h and 06h: closes (or drops) the job and gives the port back to local printing.
void endCapture(CaptureFlags& flags);

}  // namespace lx::netware
