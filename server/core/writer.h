// Building reply bytes: big-endian words and fixed-width, zero-filled names, the
// counterpart of Reader.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lx::server {

// Width of a bindery object name field (47 characters and a terminating zero).
inline constexpr size_t kObjectNameField = 48;

inline void putBe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

inline void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  putBe16(out, static_cast<uint16_t>(v >> 16));
  putBe16(out, static_cast<uint16_t>(v));
}

// `name` cut to width - 1 characters, zero-filled to `width` bytes.
inline void putName(std::vector<uint8_t>& out, std::string_view name,
                    size_t width = kObjectNameField) {
  for (size_t i = 0; i < width; ++i)
    out.push_back(i < name.size() && i < width - 1 ? static_cast<uint8_t>(name[i]) : 0);
}

}  // namespace lx::server
