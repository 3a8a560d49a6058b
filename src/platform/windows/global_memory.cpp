/*
 * Keeps the global memory blocks in one process-wide map from handle to zero-filled bytes, which
 * allocation, locking and freeing all share.
 */
#include "platform/windows/global_memory.h"

#include <map>
#include <vector>

namespace lx::win {

namespace {

constexpr size_t kMaxBlock = size_t{16} << 20;

struct Heap {
  std::map<HGLOBAL, std::vector<uint8_t>> blocks;
  HGLOBAL next = 1;
};

Heap& heap() {
  static Heap h;
  return h;
}

}  // namespace

HGLOBAL GlobalAlloc(size_t size) {
  if (size == 0 || size > kMaxBlock) return 0;
  Heap& h = heap();
  HGLOBAL handle = h.next++;
  // The counter skips 0 when it wraps, because 0 means failure.
  if (h.next == 0) h.next = 1;
  h.blocks[handle].assign(size, 0);
  return handle;
}

std::span<uint8_t> GlobalLock(HGLOBAL h) {
  auto it = heap().blocks.find(h);
  if (it == heap().blocks.end()) return {};
  // The span points into the block itself and is valid until GlobalFree; other allocations do not
  // move it.
  return it->second;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  return heap().blocks.erase(h) ? 0 : h;
}

size_t GlobalBlocksInUse() {
  return heap().blocks.size();
}

}  // namespace lx::win
