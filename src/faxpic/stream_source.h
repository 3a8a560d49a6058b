// The decoder's bytes from a buffered file stream, from its current position to its end.
#pragma once

#include <cstdint>

#include "faxpic/mh_decoder.h"
#include "shared/streams.h"

namespace lx::faxpic {

class MhStreamSource : public MhByteSource {
 public:
  explicit MhStreamSource(TBufStream& stream);
  // Ends at the end of the file and at the first read error.
  size_t read(uint8_t* dst, size_t max) override;

 private:
  TBufStream& stream_;
  int64_t left_;
};

}  // namespace lx::faxpic
