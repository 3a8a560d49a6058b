/*
 * Converts between Frame values and the bytes of a packet's data area, a 6-byte head followed by
 * the payload.
 */
#include "platform/netware/protocol.h"

namespace lx::netware {

std::vector<uint8_t> encodeFrame(const Frame& frame) {
  // A payload over kMaxPayload is cut, and the length field carries the cut size.
  size_t n = frame.payload.size() < kMaxPayload ? frame.payload.size() : kMaxPayload;
  std::vector<uint8_t> data(kFrameSize + n);
  data[0] = frame.direction;
  data[1] = frame.sequence;
  data[2] = frame.function;
  data[3] = frame.completion;
  ipx::writeBe16(data.data() + 4, static_cast<uint16_t>(n));
  for (size_t i = 0; i < n; ++i) data[kFrameSize + i] = frame.payload[i];
  return data;
}

std::optional<Frame> decodeFrame(std::span<const uint8_t> data) {
  if (data.size() < kFrameSize) return std::nullopt;
  size_t n = ipx::readBe16(data.data() + 4);
  // The size check above keeps this subtraction from wrapping; bytes beyond the stated length are
  // ignored.
  if (n > data.size() - kFrameSize) return std::nullopt;
  Frame f;
  f.direction = data[0];
  f.sequence = data[1];
  f.function = data[2];
  f.completion = data[3];
  f.payload.assign(data.begin() + kFrameSize, data.begin() + static_cast<long>(kFrameSize + n));
  return f;
}

}  // namespace lx::netware
