// The stamp scan: reads a file in 1024-byte blocks that overlap by 48 bytes, XORs its
// 16-bit words into a checksum and picks up the version and copyright texts of a version
// stamp or of a NetWare module's version record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lx::stamp {

// The file being scanned, opened for reading.
class ScanSource {
 public:
  virtual ~ScanSource() = default;
  // Reads up to n bytes at the current position; 0 at the end or on an error.
  virtual unsigned read(uint8_t* buf, unsigned n) = 0;
  virtual uint64_t position() = 0;
  virtual void seek(uint64_t pos) = 0;
  virtual uint64_t size() = 0;
};

struct ScanOptions {
  bool versionOnly = false;     // the copyright is not searched
  std::function<void()> onDot;  // one progress dot per interval of blocks
};

struct ScanResult {
  std::string versionText;  // CP437, at most 255 characters
  std::string copyright;
  uint16_t chkSum = 0;
  bool nlm = false;  // the version came from a NetWare module's record
};

inline constexpr unsigned kBlockSize = 1024;
inline constexpr unsigned kBlockOverlap = 48;
inline constexpr unsigned kMaxText = 255;
inline constexpr unsigned kNlmDescription = 131;  // file offset of the module description

ScanResult scan(ScanSource& file, const ScanOptions& options = {});

// XOR of the 16-bit little-endian words of block[from..n) at even offsets; a last odd
// byte is left out.
uint16_t blockChecksum(const uint8_t* block, unsigned n, unsigned from);

// The scan keys as they are used: the stored keys with their first letter made upper
// case, so that the scanning program does not hold them as plain text itself.
const char* versionKey();    // 7 characters
const char* copyrightKey();  // 10 characters

}  // namespace lx::stamp
