// Layout of a screen show file (.DMO). All numbers are 16-bit little-endian.
//
//   0     41 bytes   not interpreted
//   41    2          frames per block (F)
//   43    2          frames in the show (N)
//   45    500        not interpreted
//   545   2 x N      block table: entry b-1 is the position of block b after offset 2545
//   2545  ...        blocks: packed length L, frame count n, then L bytes of implode output
//                    that unpack to n screens of 4000 bytes and n frame records of 21 bytes
//
// Frame k (from 1) is frame ((k-1) mod F) + 1 of block ((k-1) div F) + 1. Bytes 15 and 16
// of a frame record hold its display time in milliseconds (signed; 0 or less: no wait).
#pragma once

#include <cstdint>

#include "shared/byte_record.h"

namespace lx::show {

inline constexpr unsigned kFramesPerBlockAt = 41;
inline constexpr unsigned kFrameCountAt = 43;
inline constexpr unsigned kHeaderSize = 45;
inline constexpr unsigned kTableAt = 545;
inline constexpr unsigned kBlocksAt = 2545;
inline constexpr unsigned kBlockHeadSize = 4;

inline constexpr unsigned kColumns = 80;
inline constexpr unsigned kRows = 25;
inline constexpr unsigned kScreenBytes = kColumns * kRows * 2;
inline constexpr unsigned kRecordSize = 21;
inline constexpr unsigned kDisplayTimeAt = 15;
inline constexpr unsigned kFrameBytes = kScreenBytes + kRecordSize;

// A transparent cell, and the background colour that takes the saved screen's background.
inline constexpr uint8_t kClearChar = 0xFA;
inline constexpr uint8_t kClearAttr = 0x0E;
inline constexpr uint8_t kThroughBackground = 0x60;

}  // namespace lx::show
