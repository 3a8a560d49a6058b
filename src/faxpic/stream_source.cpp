#include "faxpic/stream_source.h"

#include <algorithm>

namespace lx::faxpic {

MhStreamSource::MhStreamSource(TBufStream& stream)
    : stream_(stream), left_(int64_t{stream.GetSize()} - stream.GetPos()) {}

// The stream fills a read that passes its end with zeros, so reads stop at the size.
size_t MhStreamSource::read(uint8_t* dst, size_t max) {
  if (stream_.Status != stOk || left_ <= 0) return 0;
  size_t n = static_cast<size_t>(std::min<int64_t>(left_, static_cast<int64_t>(max)));
  stream_.Read(dst, n);
  if (stream_.Status != stOk) return 0;
  left_ -= static_cast<int64_t>(n);
  return n;
}

}  // namespace lx::faxpic
