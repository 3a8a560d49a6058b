// Little-endian fields of files and packets: loads and stores on raw bytes, and
// fixed-size byte records with named accessors at documented offsets. Bytes that no
// accessor names are carried unchanged.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace lx {

constexpr uint16_t loadLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
constexpr uint32_t loadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(loadLe16(p)) | static_cast<uint32_t>(loadLe16(p + 2)) << 16;
}
constexpr void storeLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
constexpr void storeLe32(uint8_t* p, uint32_t v) {
  storeLe16(p, static_cast<uint16_t>(v));
  storeLe16(p + 2, static_cast<uint16_t>(v >> 16));
}

template <size_t N>
struct ByteRecord {
  static constexpr size_t kSize = N;
  std::array<uint8_t, N> bytes{};

  uint8_t* data() { return bytes.data(); }
  const uint8_t* data() const { return bytes.data(); }
  void clear() { bytes.fill(0); }

  uint8_t u8(size_t at) const { return bytes[at]; }
  void setU8(size_t at, uint8_t v) { bytes[at] = v; }

  uint16_t u16(size_t at) const { return loadLe16(&bytes[at]); }
  void setU16(size_t at, uint16_t v) { storeLe16(&bytes[at], v); }
  uint32_t u32(size_t at) const { return loadLe32(&bytes[at]); }
  void setU32(size_t at, uint32_t v) { storeLe32(&bytes[at], v); }

  // Length-prefixed text in a field of 1 + maxLen bytes; a stored length beyond the
  // field is read as the field's length.
  std::string pstr(size_t at, size_t maxLen) const {
    size_t len = std::min<size_t>(bytes[at], maxLen);
    return std::string(reinterpret_cast<const char*>(&bytes[at + 1]), len);
  }
  void setPstr(size_t at, size_t maxLen, std::string_view text) {
    size_t len = std::min(text.size(), maxLen);
    bytes[at] = static_cast<uint8_t>(len);
    std::memcpy(&bytes[at + 1], text.data(), len);
  }

  // Zero-terminated text in a field of `fieldSize` bytes (terminator included).
  std::string zstr(size_t at, size_t fieldSize) const {
    const char* p = reinterpret_cast<const char*>(&bytes[at]);
    size_t len = 0;
    while (len < fieldSize && p[len] != 0) ++len;
    return std::string(p, len);
  }
  void setZstr(size_t at, size_t fieldSize, std::string_view text) {
    size_t len = std::min(text.size(), fieldSize - 1);
    std::memcpy(&bytes[at], text.data(), len);
    bytes[at + len] = 0;
  }

  void copyFrom(const uint8_t* src, size_t count) {
    std::memcpy(bytes.data(), src, std::min(count, N));
  }

  friend bool operator==(const ByteRecord&, const ByteRecord&) = default;
};

}  // namespace lx
