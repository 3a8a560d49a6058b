/*
 * Feeds byte spans to IMPLODE and EXPLODE through a pair of callbacks, one handing out input from
 * a moving position and one appending output to the result.
 */
#include "platform/dcl/whole_buffer.h"

#include <algorithm>

#include "platform/dcl/dcl.h"

namespace lx::dcl {

namespace {

// Ten bytes read four at a time give 4, 4, 2, then 0 at the end. The reader changes the caller's
// `pos`, which must outlive it.
READDATA readerOf(std::span<const uint8_t> in, size_t& pos) {
  return [in, &pos](uint8_t* buf, unsigned size) {
    const size_t n = std::min<size_t>(size, in.size() - pos);
    std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(pos), n, buf);
    pos += n;
    return static_cast<unsigned>(n);
  };
}

WRITEDATA writerTo(std::vector<uint8_t>& out) {
  return [&out](const uint8_t* buf, unsigned size) {
    out.insert(out.end(), buf, buf + size);
    return size;
  };
}

}  // namespace

BufferResult ImplodeBuffer(std::span<const uint8_t> in, unsigned type, unsigned dictSize) {
  BufferResult r;
  size_t pos = 0;
  r.rc = IMPLODE(readerOf(in, pos), writerTo(r.out), type, dictSize);
  return r;
}

BufferResult ExplodeBuffer(std::span<const uint8_t> in) {
  BufferResult r;
  size_t pos = 0;
  r.rc = EXPLODE(readerOf(in, pos), writerTo(r.out));
  return r;
}

}  // namespace lx::dcl
