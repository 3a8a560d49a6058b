// Version stamps: two consecutive zero-terminated strings in a program's initialised data,
// "VeRsIoN=<version> <FILE.EXE> (<build>)" and "CoPyRiGhT=<copyright line>", found by
// the stamp scan in the program file. A program carries its stamp by writing, at
// namespace scope in its main source file,
//
//   LX_VERSION_STAMP(lx::stamp::kIdscanStamp);
//
// The object is marked used and retained, so neither the compiler nor the linker's
// section garbage collection drops it although nothing reads it.
#pragma once

#include <cstddef>

namespace lx::stamp {

template <size_t N>
struct StampBytes {
  char bytes[N];
};

// "VeRsIoN=" version "\0CoPyRiGhT=" copyright "\0" as one block of N bytes.
template <size_t V, size_t C>
consteval StampBytes<8 + (V - 1) + 1 + 10 + (C - 1) + 1> makeStamp(const char (&version)[V],
                                                                   const char (&copyright)[C]) {
  StampBytes<8 + (V - 1) + 1 + 10 + (C - 1) + 1> s{};
  size_t n = 0;
  auto put = [&](const char* text, size_t len) {
    for (size_t i = 0; i < len; ++i) s.bytes[n++] = text[i];
  };
  put("VeRsIoN=", 8);
  put(version, V - 1);
  s.bytes[n++] = 0;
  put("CoPyRiGhT=", 10);
  put(copyright, C - 1);
  s.bytes[n++] = 0;
  return s;
}

}  // namespace lx::stamp

#define LX_VERSION_STAMP(stamp) [[gnu::used, gnu::retain]] constinit auto lxVersionStamp = (stamp)
