/*
 * Keeps extended memory as host vectors, one per block, addressed by handles. configure() sets the
 * total and drops the blocks; allocate() charges against that total and release() gives the share
 * back. write() and read() copy only after region() has accepted the handle, offset and length.
 */
#include "platform/memory/xms.h"

#include <algorithm>

namespace lx::memory {

void Xms::configure(uint16_t kb) {
  totalKb_ = kb;
  blocks_.clear();
}

uint16_t Xms::freeKb() const {
  uint32_t used = 0;
  for (const Block& b : blocks_) used += b.kb;
  return static_cast<uint16_t>(totalKb_ - used);
}

XmsAllocation Xms::allocate(uint16_t kb) {
  if (!present()) return {kXmsNoDriver};
  if (kb > freeKb()) return {kXmsNoMemory};
  // The lowest closed slot is reused before the list grows; slot 0 becomes handle 1, so handle 0
  // stays invalid.
  size_t n = 0;
  while (n < blocks_.size() && blocks_[n].open) ++n;
  if (n >= kXmsMaxHandles) return {kXmsNoHandles};
  if (n == blocks_.size()) blocks_.emplace_back();
  blocks_[n] = Block{true, kb, std::vector<uint8_t>(size_t{kb} * 1024)};
  return {kXmsOk, static_cast<uint16_t>(n + 1)};
}

uint8_t Xms::release(uint16_t handle) {
  if (!present()) return kXmsNoDriver;
  if (handle == 0 || handle > blocks_.size() || !blocks_[handle - 1].open) return kXmsInvalidHandle;
  // The slot stays in the vector, since erasing it would shift the handles after it.
  blocks_[handle - 1] = Block{};
  return kXmsOk;
}

std::optional<uint16_t> Xms::sizeKb(uint16_t handle) const {
  if (handle == 0 || handle > blocks_.size() || !blocks_[handle - 1].open) return std::nullopt;
  return blocks_[handle - 1].kb;
}

// `badOffset` lets write() and read() report the same range error with their own codes.
uint8_t Xms::region(uint16_t handle, uint32_t offset, size_t length, uint8_t badOffset) const {
  if (!present()) return kXmsNoDriver;
  if (handle == 0 || handle > blocks_.size() || !blocks_[handle - 1].open) return kXmsInvalidHandle;
  if (length % 2 != 0) return kXmsInvalidLength;
  const std::vector<uint8_t>& bytes = blocks_[handle - 1].bytes;
  if (offset > bytes.size()) return badOffset;
  // The offset check above keeps this subtraction from wrapping: in a 1024-byte block, offset 1020
  // leaves room for 4 bytes.
  if (length > bytes.size() - offset) return kXmsInvalidLength;
  return kXmsOk;
}

uint8_t Xms::write(uint16_t handle, uint32_t offset, std::span<const uint8_t> from) {
  if (uint8_t s = region(handle, offset, from.size(), kXmsInvalidDestOffset); s != kXmsOk) return s;
  std::copy(from.begin(), from.end(), blocks_[handle - 1].bytes.begin() + offset);
  return kXmsOk;
}

uint8_t Xms::read(uint16_t handle, uint32_t offset, std::span<uint8_t> to) const {
  if (uint8_t s = region(handle, offset, to.size(), kXmsInvalidOffset); s != kXmsOk) return s;
  auto first = blocks_[handle - 1].bytes.begin() + offset;
  std::copy(first, first + static_cast<long>(to.size()), to.begin());
  return kXmsOk;
}

Xms& machineXms() {
  static Xms xms;
  return xms;
}

}  // namespace lx::memory
