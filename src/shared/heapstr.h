// Strings kept on the heap in blocks of exactly length + 1 bytes (the length byte, then
// the characters). nil stands for the empty string. A heap limit can be set (tests use
// it to stand for a nearly full heap): a block that would not fit stays unallocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/str.h"

namespace lx {

using THeapStr = uint8_t*;

// h becomes nil when s is empty or when length + 1 bytes are not available. The old
// value of h is not freed (SetHeapStr does that).
void NewHeapStr(std::string_view s, THeapStr& h);
void SetHeapStr(THeapStr& h, std::string_view s);
String GetHeapStr(const uint8_t* h);
size_t HeapStrLen(const uint8_t* h);
void DisposeHeapStr(THeapStr& h);

// Bytes of heap strings currently allocated, and the most that may be allocated at
// once (default: no limit).
size_t HeapStrBytesInUse();
void SetHeapStrLimit(size_t bytes);
inline constexpr size_t kNoHeapLimit = static_cast<size_t>(-1);

}  // namespace lx
