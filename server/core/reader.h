// Bounds-checked reading of request bytes: every read past the end fails the reader
// instead of touching memory, and the caller checks ok() once at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lx::server {

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}

  uint8_t u8() { return ensure(1) ? data_[pos_++] : 0; }
  uint16_t be16() {
    if (!ensure(2)) return 0;
    uint16_t v = static_cast<uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  uint32_t be32() {
    uint32_t hi = be16();
    return hi << 16 | be16();
  }
  // A length-prefixed text (length byte, then the bytes).
  std::string text() { return bytes(u8()); }
  std::string bytes(size_t n) {
    if (!ensure(n)) return {};
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  bool ok() const { return ok_; }

 private:
  bool ensure(size_t n) {
    if (!ok_ || n > data_.size() - pos_) ok_ = false;
    return ok_;
  }
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace lx::server
