#include "stamp/scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace lx::stamp {

// Stored with a lower-case first letter; external and writable, so the compiler keeps
// them in the data as they are written here.
char gVersionKey[] = "veRsIoN";
char gCopyrightKey[] = "coPyRiGhT=";

namespace {

void activateKeys() {
  gVersionKey[0] = static_cast<char>(gVersionKey[0] & ~0x20);
  gCopyrightKey[0] = static_cast<char>(gCopyrightKey[0] & ~0x20);
}

class Scanner {
 public:
  Scanner(ScanSource& file, const ScanOptions& options) : file_(file), options_(options) {}

  ScanResult run() {
    const uint64_t size = file_.size();
    const uint64_t dotEvery = std::max<uint64_t>(1, (size + 30719) / 30720);
    uint64_t blocks = 0;
    unsigned n = 0;
    do {
      blockStart_ = file_.position();
      n = file_.read(block_.data(), kBlockSize);
      n_ = std::min(n, kBlockSize);
      if (++blocks % dotEvery == 0 && options_.onDot) options_.onDot();
      result_.chkSum ^= blockChecksum(block_.data(), n_, first_ ? 0 : kBlockOverlap);
      searchVersion();
      if (!options_.versionOnly) searchCopyright();
      const uint64_t end = blockStart_ + n_;
      if (n_ == kBlockSize && end < size) file_.seek(end - kBlockOverlap);
      first_ = false;
    } while (n == kBlockSize);
    indentSecondLine(result_.versionText);
    indentSecondLine(result_.copyright);
    return result_;
  }

 private:
  // Offset in the block just after the first occurrence of key, if any.
  std::optional<unsigned> find(const char* key) const {
    const std::string_view hay(reinterpret_cast<const char*>(block_.data()), n_);
    const size_t at = hay.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<unsigned>(at + std::strlen(key));
  }

  // The byte at offset p of the block; past the block it comes from the file (0 at its end).
  uint8_t byteAt(unsigned p) {
    if (p < n_) return block_[p];
    const std::string beyond = bytesAfterBlock(p - n_ + 1);
    return beyond.size() > p - n_ ? static_cast<uint8_t>(beyond[p - n_]) : 0;
  }

  // Up to `count` bytes of the file after the block; the file position is kept.
  std::string bytesAfterBlock(unsigned count) {
    const uint64_t keep = file_.position();
    file_.seek(blockStart_ + n_);
    std::string s(count, '\0');
    const unsigned got = file_.read(reinterpret_cast<uint8_t*>(s.data()), count);
    s.resize(std::min(got, count));
    file_.seek(keep);
    return s;
  }

  // The zero-terminated text at offset p, continued into the file past the block.
  std::string textAt(unsigned p) {
    std::string text;
    for (unsigned i = p; i < n_; ++i) {
      if (block_[i] == 0) return cut(text);
      text += static_cast<char>(block_[i]);
    }
    const unsigned skip = p > n_ ? p - n_ : 0;
    const std::string beyond = bytesAfterBlock(skip + kMaxText);
    for (size_t i = skip; i < beyond.size() && beyond[i] != 0; ++i) text += beyond[i];
    return cut(text);
  }

  static std::string cut(std::string s) {
    if (s.size() > kMaxText) s.resize(kMaxText);
    return s;
  }

  void searchVersion() {
    std::optional<unsigned> found = find(versionKey());
    if (!found) return;
    unsigned p = *found;
    if (first_ && byteAt(p) == '#' && byteAt(p + 1) < 10) {
      result_.nlm = true;
      p = kNlmDescription;
    }
    if (byteAt(p) == 0) {
      result_.versionText.clear();
      return;
    }
    if (byteAt(p) == '=') {
      ++p;
      if (byteAt(p) == ' ') ++p;
    }
    result_.versionText = textAt(p);
  }

  void searchCopyright() {
    std::optional<unsigned> found = find(copyrightKey());
    if (!found) return;
    unsigned p = *found;
    if (result_.nlm && first_) ++p;
    if (byteAt(p) == ' ') ++p;
    result_.copyright = textAt(p);
  }

  // A second line of a stamp text lines up under the first in the listing.
  static void indentSecondLine(std::string& text) {
    const size_t crlf = text.find("\r\n");
    if (crlf == std::string::npos) return;
    text.insert(crlf + 2, 12, ' ');
    text = cut(text);
  }

  ScanSource& file_;
  const ScanOptions& options_;
  ScanResult result_;
  std::array<uint8_t, kBlockSize> block_{};
  unsigned n_ = 0;
  uint64_t blockStart_ = 0;
  bool first_ = true;
};

}  // namespace

const char* versionKey() {
  activateKeys();
  return gVersionKey;
}

const char* copyrightKey() {
  activateKeys();
  return gCopyrightKey;
}

uint16_t blockChecksum(const uint8_t* block, unsigned n, unsigned from) {
  uint16_t sum = 0;
  for (unsigned i = from; i + 1 < n; i += 2)
    sum ^= static_cast<uint16_t>(block[i] | block[i + 1] << 8);
  return sum;
}

ScanResult scan(ScanSource& file, const ScanOptions& options) {
  return Scanner(file, options).run();
}

}  // namespace lx::stamp
