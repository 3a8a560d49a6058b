/*
 * Operates on the flags table of one port: its defaults, bounded copies in and out, and the status
 * bytes that mark a queue, a job and a capture.
 */
#include "platform/netware/capture.h"

#include <algorithm>
#include <cstring>

namespace lx::netware {

using namespace capture;

CaptureFlags defaultCaptureFlags(uint8_t lpt) {
  // The zero fill also ends the banner and form name, which are copied without a terminator.
  CaptureFlags f{};
  f[kTabSize] = 8;
  f[kCopies] = 1;
  std::memcpy(&f[kBanner], "LST:", 4);
  f[kLocalLpt] = lpt;
  f[kLines] = 0;
  f[kLines + 1] = 66;
  f[kColumns] = 0;
  f[kColumns + 1] = 132;
  std::memcpy(&f[kFormName], "Unknown", 7);
  return f;
}

void readCaptureFlags(const CaptureFlags& flags, std::span<uint8_t> out) {
  std::copy_n(flags.begin(), std::min(out.size(), flags.size()), out.begin());
}

void writeCaptureFlags(CaptureFlags& flags, std::span<const uint8_t> in) {
  for (size_t i = 1; i < kCaptureSettable && i < in.size(); ++i) flags[i] = in[i];
}

uint8_t setCaptureQueue(CaptureFlags& flags, uint8_t connection, uint32_t queueId) {
  if (flags[kJobOpen] == 0xFF) return 0xFF;
  flags[kTargetConnection] = connection;
  flags[kQueueSet] = 0xFF;
  // Most significant byte first: 0x12345678 is stored as 12 34 56 78.
  for (int i = 0; i < 4; ++i) flags[kQueueId + i] = static_cast<uint8_t>(queueId >> (24 - 8 * i));
  return 0x00;
}

void startCapture(CaptureFlags& flags) {
  flags[kCaptured] = 0xFF;
}

// The queue id and target connection keep their bytes; only the mark that a queue is set is
// cleared.
void endCapture(CaptureFlags& flags) {
  flags[kCaptured] = 0;
  flags[kJobOpen] = 0;
  flags[kQueueSet] = 0;
  flags[0x38] = 0;  // job valid
  flags[0x2C] = 0;  // timeout running
}

}  // namespace lx::netware
