// A host file for the stamp scan in tests.
#pragma once

#include <fstream>
#include <string>

#include "stamp/scan.h"

namespace lx::stamp::test {

class FileSource : public ScanSource {
 public:
  // Check ok() before use: if the file did not open, tellg gives -1 and size_ holds no real
  // length.
  explicit FileSource(const std::string& path) : f_(path, std::ios::binary) {
    f_.seekg(0, std::ios::end);
    size_ = static_cast<uint64_t>(f_.tellg());
    f_.seekg(0);
  }
  bool ok() const { return f_.good(); }
  unsigned read(uint8_t* buf, unsigned n) override {
    f_.read(reinterpret_cast<char*>(buf), n);
    const auto got = static_cast<unsigned>(f_.gcount());
    // A read that runs past the end sets the eof and fail bits; unless they are cleared, tellg
    // would give -1 and later reads would fail.
    f_.clear();
    return got;
  }
  uint64_t position() override { return static_cast<uint64_t>(f_.tellg()); }
  void seek(uint64_t pos) override { f_.seekg(static_cast<std::streamoff>(pos)); }
  uint64_t size() override { return size_; }

 private:
  std::ifstream f_;
  uint64_t size_ = 0;
};

}  // namespace lx::stamp::test
