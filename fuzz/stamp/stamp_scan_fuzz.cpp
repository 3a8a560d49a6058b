// The stamp scan on arbitrary file bytes: the texts stay within 255 characters and the
// checksum is the XOR of all words, whatever the blocks hold.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "stamp/scan.h"

namespace {

// Serves the fuzz input as an in-memory file to the stamp scan, which runs once in full and once
// for the version only, and compares each result with limits and a separately computed checksum.
class Source : public lx::stamp::ScanSource {
 public:
  Source(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  unsigned read(uint8_t* buf, unsigned n) override {
    // A position at or past the end reads 0 bytes.
    const size_t k = pos_ >= size_ ? 0 : std::min<size_t>(n, size_ - pos_);
    if (k) std::memcpy(buf, data_ + pos_, k);
    pos_ += k;
    return static_cast<unsigned>(k);
  }
  uint64_t position() override { return pos_; }
  void seek(uint64_t pos) override { pos_ = pos; }
  uint64_t size() override { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool versionOnly : {false, true}) {
    // A new source per mode starts again at position 0.
    Source src(data, size);
    lx::stamp::ScanOptions options;
    options.versionOnly = versionOnly;
    const lx::stamp::ScanResult r = lx::stamp::scan(src, options);
    if (r.versionText.size() > lx::stamp::kMaxText || r.copyright.size() > lx::stamp::kMaxText)
      std::abort();
    if (versionOnly && !r.copyright.empty()) std::abort();
    uint16_t sum = 0;
    // Words are little-endian, and an odd last byte is left out: with 5 bytes, only the words at 0
    // and 2 count.
    for (size_t i = 0; i + 1 < size; i += 2)
      sum ^= static_cast<uint16_t>(data[i] | data[i + 1] << 8);
    if (r.chkSum != sum) std::abort();
  }
  return 0;
}
