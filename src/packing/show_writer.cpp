/*
 * Builds a show file in memory: a zeroed header area with signature, counts and block table,
 * followed by the compressed blocks. buildShow rejects counts out of range, then takes the frames
 * group by group through blockData and pack, appends each result behind its block head and enters
 * its offset in the table. Failure is reported as text in the result, with no bytes.
 */
#include "packing/show_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/dcl/dcl.h"
#include "platform/dcl/whole_buffer.h"

namespace lx::show {
namespace {

constexpr char kSignature[] = "Lumarex screen show\r\n\x1A";
// With a 4-byte head and 4021 bytes per frame this is 65516 / 4021, rounded down to 16.
constexpr unsigned kMaxFramesPerBlock = (kMaxBuffer - kBlockHeadSize) / kFrameBytes;
// The table has one 2-byte entry per block, so this limit holds even at one frame per block.
constexpr unsigned kMaxFrames = (kBlocksAt - kTableAt) / 2;

void put16(std::vector<uint8_t>& out, size_t at, unsigned v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// n screens, then n frame records.
std::vector<uint8_t> blockData(const ShowFrame* frames, unsigned n) {
  // Zero filling leaves every record byte other than the display time at 0.
  std::vector<uint8_t> data(n * kFrameBytes, 0);
  for (unsigned i = 0; i < n; ++i) {
    std::memcpy(data.data() + i * kScreenBytes, frames[i].cells.data(), kScreenBytes);
    put16(data, n * kScreenBytes + i * kRecordSize + kDisplayTimeAt,
          static_cast<uint16_t>(frames[i].displayMs));
  }
  return data;
}

std::vector<uint8_t> pack(const std::vector<uint8_t>& in) {
  return dcl::ImplodeBuffer(in, dcl::CMP_BINARY, 4096).out;
}

}  // namespace

BuiltShow buildShow(const std::vector<ShowFrame>& frames, unsigned framesPerBlock) {
  BuiltShow r;
  if (framesPerBlock < 1 || framesPerBlock > kMaxFramesPerBlock) {
    r.error = "frames per block must lie between 1 and " + std::to_string(kMaxFramesPerBlock);
    return r;
  }
  if (frames.empty() || frames.size() > kMaxFrames) {
    r.error = "a show holds 1 to " + std::to_string(kMaxFrames) + " frames";
    return r;
  }
  std::vector<uint8_t>& out = r.bytes;
  out.assign(kBlocksAt, 0);
  std::memcpy(out.data(), kSignature, sizeof kSignature - 1);
  put16(out, kFramesPerBlockAt, framesPerBlock);
  put16(out, kFrameCountAt, static_cast<unsigned>(frames.size()));
  for (size_t first = 0, b = 0; first < frames.size(); first += framesPerBlock, ++b) {
    const auto n = static_cast<unsigned>(std::min<size_t>(framesPerBlock, frames.size() - first));
    const std::vector<uint8_t> packed = pack(blockData(&frames[first], n));
    // Checked before put16, which would silently drop the bits above 16.
    if (out.size() > 0xFFFF || packed.size() > 0xFFFF) {
      r.error = "the blocks do not fit into the first 64 KB of the file";
      r.bytes.clear();
      return r;
    }
    // Offsets count from kBlocksAt, so the first block's entry is 0.
    put16(out, kTableAt + 2 * b, static_cast<unsigned>(out.size() - kBlocksAt));
    const size_t at = out.size();
    out.resize(at + kBlockHeadSize);
    put16(out, at, static_cast<unsigned>(packed.size()));
    put16(out, at + 2, n);
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return r;
}

}  // namespace lx::show
