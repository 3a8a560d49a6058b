// Helpers of the kit's tests: whole-buffer wrappers around IMPLODE and EXPLODE.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/dcl/dcl.h"

namespace lx::dcl::test {

using Bytes = std::vector<uint8_t>;

struct Result {
  int rc;
  Bytes out;
};

// Reads from `in` in pieces of at most `chunk` bytes.
inline READDATA readerOf(const Bytes& in, size_t& pos, unsigned chunk = 1u << 30) {
  return [&in, &pos, chunk](uint8_t* buf, unsigned size) {
    const size_t n = std::min<size_t>({size, chunk, in.size() - pos});
    std::copy_n(in.begin() + static_cast<long>(pos), n, buf);
    pos += n;
    return static_cast<unsigned>(n);
  };
}

inline WRITEDATA writerTo(Bytes& out) {
  return [&out](const uint8_t* buf, unsigned size) {
    out.insert(out.end(), buf, buf + size);
    return size;
  };
}

inline Result implode(const Bytes& in, unsigned type, unsigned dict, unsigned chunk = 1u << 30) {
  Result r;
  size_t pos = 0;
  r.rc = IMPLODE(readerOf(in, pos, chunk), writerTo(r.out), type, dict);
  return r;
}

inline Result explode(const Bytes& in, unsigned chunk = 1u << 30) {
  Result r;
  size_t pos = 0;
  r.rc = EXPLODE(readerOf(in, pos, chunk), writerTo(r.out));
  return r;
}

inline Bytes readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// The reference streams beside the checkout.
inline std::filesystem::path referenceDir() {
  return LX_SOURCE_DIR "/../shared/testdata/dcl";
}

}  // namespace lx::dcl::test
