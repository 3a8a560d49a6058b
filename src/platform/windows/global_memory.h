// Global memory blocks (GlobalAlloc, GlobalLock, GlobalFree): handles to byte blocks that
// two programs can share, as DDE hands its data over. Handle 0 is no block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace lx::win {

using HGLOBAL = uint32_t;

// A zeroed block of `size` bytes (GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT), 0 when
// the size is 0 or larger than a Windows 3.x block can be (16 MB).
HGLOBAL GlobalAlloc(size_t size);
// The block's bytes; empty for a handle that names no block.
std::span<uint8_t> GlobalLock(HGLOBAL h);
// Returns 0 on success and the handle itself when it names no block, as Windows does.
HGLOBAL GlobalFree(HGLOBAL h);
// Blocks allocated and not freed.
size_t GlobalBlocksInUse();

}  // namespace lx::win
