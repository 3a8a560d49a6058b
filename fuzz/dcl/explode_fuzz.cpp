// EXPLODE on arbitrary bytes: it must end with a result code and, when it reports
// success, the output must survive a round trip through IMPLODE.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/dcl/dcl.h"

namespace {

using Bytes = std::vector<uint8_t>;

lx::dcl::READDATA reader(const uint8_t* data, size_t size, size_t& pos) {
  return [=, &pos](uint8_t* buf, unsigned want) {
    const size_t n = std::min<size_t>(want, size - pos);
    std::copy_n(data + pos, n, buf);
    pos += n;
    return static_cast<unsigned>(n);
  };
}

lx::dcl::WRITEDATA writer(Bytes& out) {
  return [&out](const uint8_t* buf, unsigned n) {
    out.insert(out.end(), buf, buf + n);
    return n;
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes out;
  size_t pos = 0;
  const int rc = lx::dcl::EXPLODE(reader(data, size, pos), writer(out));
  if (rc < lx::dcl::CMP_NO_ERROR || rc > lx::dcl::CMP_BAD_DATA) std::abort();
  // Each token takes at least 3 bits and yields at most 518 bytes.
  if (out.size() > size * 8 / 3 * 518) std::abort();
  if (rc != lx::dcl::CMP_NO_ERROR || size < 2) return 0;
  Bytes packed, back;
  pos = 0;
  if (lx::dcl::IMPLODE(reader(out.data(), out.size(), pos), writer(packed), data[0],
                       64u << data[1]) != lx::dcl::CMP_NO_ERROR)
    std::abort();
  pos = 0;
  if (lx::dcl::EXPLODE(reader(packed.data(), packed.size(), pos), writer(back)) !=
          lx::dcl::CMP_NO_ERROR ||
      back != out)
    std::abort();
  return 0;
}
