/*
 * Keeps expanded memory as one byte vector per handle, with the handle number as index into a
 * table. configure sets the page total and drops every earlier handle; allocate and release then
 * change the table, and free pages are summed from it on demand, so no separate counter can drift.
 * read and write share the bounds check in region and copy directly to or from the handle's
 * vector. Failures come back as status codes or an empty optional.
 */
#include "platform/memory/ems.h"

#include <algorithm>
#include <cstring>

namespace lx::memory {

void Ems::configure(uint16_t pages) {
  totalPages_ = std::min(pages, kEmsMaxPages);
  handles_.assign(1, Handle{});
  handles_[0].open = totalPages_ > 0;  // the system handle owns no pages
}

uint16_t Ems::freePages() const {
  uint32_t used = 0;
  for (const Handle& h : handles_) used += h.pages;
  return static_cast<uint16_t>(totalPages_ - used);
}

EmsAllocation Ems::allocate(uint16_t pages) {
  if (!present()) return {kEmsNoDriver};
  if (pages == 0) return {kEmsZeroPages};
  if (pages > totalPages_) return {kEmsMoreThanTotal};
  if (pages > freePages()) return {kEmsMoreThanFree};
  // Slot 0 belongs to the system handle, so the search starts at 1. It takes the lowest closed
  // slot, and the table grows only when there is none.
  size_t n = 1;
  while (n < handles_.size() && handles_[n].open) ++n;
  if (n > kEmsMaxHandles) return {kEmsNoHandles};
  if (n == handles_.size()) handles_.emplace_back();
  handles_[n] = Handle{true, pages, {}, std::vector<uint8_t>(size_t{pages} * kEmsPageSize)};
  return {kEmsOk, static_cast<uint16_t>(n)};
}

uint8_t Ems::release(uint16_t handle) {
  if (!present()) return kEmsNoDriver;
  if (handle == 0 || handle >= handles_.size() || !handles_[handle].open) return kEmsInvalidHandle;
  // The slot is emptied but not erased, because erasing it would renumber the handles after it.
  handles_[handle] = Handle{};
  return kEmsOk;
}

uint16_t Ems::handleCount() const {
  return static_cast<uint16_t>(
      std::count_if(handles_.begin(), handles_.end(), [](const Handle& h) { return h.open; }));
}

std::optional<uint16_t> Ems::pagesOf(uint16_t handle) const {
  if (handle >= handles_.size() || !handles_[handle].open) return std::nullopt;
  return handles_[handle].pages;
}

uint8_t Ems::setName(uint16_t handle, std::string_view name) {
  if (!present()) return kEmsNoDriver;
  if (handle >= handles_.size() || !handles_[handle].open) return kEmsInvalidHandle;
  // Names are compared at full size: a short one is filled up with zeros, a long one is cut.
  std::array<char, kEmsNameSize> padded{};
  std::memcpy(padded.data(), name.data(), std::min(name.size(), kEmsNameSize));
  // An all-zero name means unnamed, so many handles may have it. Other names must be unique among
  // open handles, though a handle may be given its own name again.
  bool blank = std::all_of(padded.begin(), padded.end(), [](char c) { return c == 0; });
  for (size_t i = 0; i < handles_.size() && !blank; ++i)
    if (i != handle && handles_[i].open && handles_[i].name == padded) return kEmsNameInUse;
  handles_[handle].name = padded;
  return kEmsOk;
}

std::optional<std::array<char, kEmsNameSize>> Ems::name(uint16_t handle) const {
  if (handle >= handles_.size() || !handles_[handle].open) return std::nullopt;
  return handles_[handle].name;
}

uint8_t Ems::region(uint16_t handle, uint16_t page, uint16_t offset, size_t length,
                    size_t* start) const {
  if (!present()) return kEmsNoDriver;
  if (handle == 0 || handle >= handles_.size() || !handles_[handle].open) return kEmsInvalidHandle;
  const Handle& h = handles_[handle];
  if (page >= h.pages || offset >= kEmsPageSize) return kEmsPageOutOfRange;
  *start = size_t{page} * kEmsPageSize + offset;
  // The start lies inside the vector after the checks above, so the subtraction cannot wrap, while
  // adding start and length could. A region may run on into later pages: with two pages, page 0 at
  // offset 10 allows two page sizes less 10 bytes.
  if (length > h.bytes.size() - *start) return kEmsRegionTooLong;
  return kEmsOk;
}

uint8_t Ems::write(uint16_t handle, uint16_t page, uint16_t offset, std::span<const uint8_t> from) {
  size_t start = 0;
  if (uint8_t s = region(handle, page, offset, from.size(), &start); s != kEmsOk) return s;
  std::copy(from.begin(), from.end(), handles_[handle].bytes.begin() + static_cast<long>(start));
  return kEmsOk;
}

uint8_t Ems::read(uint16_t handle, uint16_t page, uint16_t offset, std::span<uint8_t> to) const {
  size_t start = 0;
  if (uint8_t s = region(handle, page, offset, to.size(), &start); s != kEmsOk) return s;
  auto first = handles_[handle].bytes.begin() + static_cast<long>(start);
  std::copy(first, first + static_cast<long>(to.size()), to.begin());
  return kEmsOk;
}

Ems& machineEms() {
  static Ems ems;
  return ems;
}

}  // namespace lx::memory
