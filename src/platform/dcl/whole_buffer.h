// IMPLODE and EXPLODE over whole buffers in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lx::dcl {

struct BufferResult {
  int rc;                    // the kit's result code
  std::vector<uint8_t> out;  // what was written, also after an error
};

BufferResult ImplodeBuffer(std::span<const uint8_t> in, unsigned type, unsigned dictSize);
BufferResult ExplodeBuffer(std::span<const uint8_t> in);

}  // namespace lx::dcl
