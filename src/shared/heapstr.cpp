/*
 * Allocates, reads and frees length-prefixed strings, while bytesInUse counts their blocks against
 * heapLimit.
 */
#include "shared/heapstr.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace lx {

namespace {
size_t bytesInUse = 0;
size_t heapLimit = kNoHeapLimit;
}  // namespace

void NewHeapStr(std::string_view s, THeapStr& h) {
  h = nullptr;
  size_t len = std::min<size_t>(s.size(), 255);
  size_t block = len + 1;
  // min keeps the unsigned difference from wrapping when the limit was set below what is already
  // in use.
  if (len == 0 || heapLimit - std::min(bytesInUse, heapLimit) < block) return;
  h = new (std::nothrow) uint8_t[block];
  if (h == nullptr) return;
  h[0] = static_cast<uint8_t>(len);
  std::memcpy(h + 1, s.data(), len);
  bytesInUse += block;
}

void SetHeapStr(THeapStr& h, std::string_view s) {
  // Freeing first makes the old bytes available again; s must therefore not point into the old
  // block.
  DisposeHeapStr(h);
  NewHeapStr(s, h);
}

String GetHeapStr(const uint8_t* h) {
  return h ? String(std::string_view(reinterpret_cast<const char*>(h + 1), h[0])) : String();
}

size_t HeapStrLen(const uint8_t* h) {
  return h ? h[0] : 0;
}

void DisposeHeapStr(THeapStr& h) {
  if (h == nullptr) return;
  // The length byte gives the block size, so it must stay as NewHeapStr wrote it.
  bytesInUse -= h[0] + 1u;
  delete[] h;
  h = nullptr;
}

size_t HeapStrBytesInUse() {
  return bytesInUse;
}
void SetHeapStrLimit(size_t bytes) {
  heapLimit = bytes;
}

}  // namespace lx
