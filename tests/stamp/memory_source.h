// A file image in memory for the stamp scan.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "stamp/scan.h"

namespace lx::stamp::test {

class MemorySource : public ScanSource {
 public:
  explicit MemorySource(std::string data) : data_(std::move(data)) {}
  unsigned read(uint8_t* buf, unsigned n) override {
    // A position past the end reads nothing; testing it first keeps the unsigned subtraction from
    // wrapping. Otherwise the rest of the data limits n.
    const size_t k = pos_ >= data_.size() ? 0 : std::min<size_t>(n, data_.size() - pos_);
    std::copy_n(data_.data() + pos_, k, buf);
    pos_ += k;
    return static_cast<unsigned>(k);
  }
  uint64_t position() override { return pos_; }
  void seek(uint64_t pos) override { pos_ = pos; }
  uint64_t size() override { return data_.size(); }

 private:
  std::string data_;
  size_t pos_ = 0;
};

// The source keeps its own copy of the text and lives until scan returns, so each call starts at
// position 0.
inline ScanResult scanText(const std::string& data, const ScanOptions& options = {}) {
  MemorySource src(data);
  return scan(src, options);
}

}  // namespace lx::stamp::test
