// The compression kit: IMPLODE packs a byte stream into the classic implode format,
// EXPLODE unpacks it. Both pull their input through a caller-supplied read routine and
// push their output through a write routine, so any file, buffer or socket serves.
//
// Stream format: byte 0 is the compression type (CMP_BINARY or CMP_ASCII), byte 1 the
// dictionary size as its number of low distance bits (4, 5, 6 for 1024, 2048, 4096),
// then an LSB-first bit stream of literals and (length, distance) matches with fixed
// codes, ended by the length code 519.
//
// The kit keeps its own fixed-size work memory (about 45 KB for EXPLODE, about 1.2 MB
// for IMPLODE), independent of the data, so no work area is passed in.
#pragma once

#include <cstdint>
#include <functional>

namespace lx::dcl {

// Result codes.
inline constexpr int CMP_NO_ERROR = 0;
inline constexpr int CMP_INVALID_DICTSIZE = 1;
inline constexpr int CMP_INVALID_MODE = 2;
inline constexpr int CMP_BAD_DATA = 3;
inline constexpr int CMP_ABORT = 4;

// Compression types.
inline constexpr unsigned CMP_BINARY = 0;
inline constexpr unsigned CMP_ASCII = 1;

// Fills buf with up to size bytes and returns how many it delivered; 0 means end of input.
using READDATA = std::function<unsigned(uint8_t* buf, unsigned size)>;
// Takes size bytes and returns how many it accepted; fewer than size aborts the call
// with CMP_ABORT.
using WRITEDATA = std::function<unsigned(const uint8_t* buf, unsigned size)>;

// Packs everything read delivers. dictSize is 1024, 2048 or 4096.
int IMPLODE(const READDATA& read, const WRITEDATA& write, unsigned type, unsigned dictSize);

// Unpacks one stream. Bad or truncated data, or a distance reaching before the start of
// the output, gives CMP_BAD_DATA; bytes already written stay written.
int EXPLODE(const READDATA& read, const WRITEDATA& write);

}  // namespace lx::dcl
