// The 43-byte search record that find first/next (functions 4Eh/4Fh) fill in the DTA:
// 21 reserved bytes (the search state), attribute, packed time, packed date, size and
// the 13-byte ASCIIZ name. The reserved bytes carry everything find next needs, so a
// record can be copied and continued later.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace lx::dos {

class SearchRecord {
 public:
  static constexpr size_t kSize = 43;
  static constexpr size_t kReservedSize = 21;
  static constexpr size_t kAttrOffset = 21;
  static constexpr size_t kTimeOffset = 22;
  static constexpr size_t kDateOffset = 24;
  static constexpr size_t kSizeOffset = 26;
  static constexpr size_t kNameOffset = 30;
  static constexpr size_t kNameSize = 13;

  uint8_t attribute() const { return bytes_[kAttrOffset]; }
  uint16_t time() const { return word(kTimeOffset); }
  uint16_t date() const { return word(kDateOffset); }
  uint32_t size() const {
    return static_cast<uint32_t>(word(kSizeOffset) | (word(kSizeOffset + 2) << 16));
  }
  std::string_view name() const {
    const char* p = reinterpret_cast<const char*>(bytes_.data() + kNameOffset);
    return {p, ::strnlen(p, kNameSize)};
  }

  void setAttribute(uint8_t a) { bytes_[kAttrOffset] = a; }
  void setTime(uint16_t t) { setWord(kTimeOffset, t); }
  void setDate(uint16_t d) { setWord(kDateOffset, d); }
  void setSize(uint32_t s) {
    setWord(kSizeOffset, static_cast<uint16_t>(s));
    setWord(kSizeOffset + 2, static_cast<uint16_t>(s >> 16));
  }
  // Cut to 12 characters; the rest of the field is zero.
  void setName(std::string_view n) {
    std::memset(bytes_.data() + kNameOffset, 0, kNameSize);
    std::memcpy(bytes_.data() + kNameOffset, n.data(),
                n.size() < kNameSize ? n.size() : kNameSize - 1);
  }

  uint8_t* reserved() { return bytes_.data(); }
  const uint8_t* reserved() const { return bytes_.data(); }
  std::array<uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

 private:
  uint16_t word(size_t at) const {
    return static_cast<uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
  }
  void setWord(size_t at, uint16_t v) {
    bytes_[at] = static_cast<uint8_t>(v);
    bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
  }

  std::array<uint8_t, kSize> bytes_{};
};

static_assert(sizeof(SearchRecord) == SearchRecord::kSize);
static_assert(SearchRecord::kNameOffset + SearchRecord::kNameSize == SearchRecord::kSize);
static_assert(std::is_trivially_copyable_v<SearchRecord>);

}  // namespace lx::dos
