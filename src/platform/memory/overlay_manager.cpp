/*
 * Serves a program's overlays as 4096-byte slices of an image that lies in the opened file, in EMS
 * or in XMS. start() must succeed first; moveToEms() and moveToXms() then copy the image and
 * switch store_, which decides where readOwn() fetches from. load() answers from buffer_ or calls
 * read_, at first readOwn(), which passes the fetched slice to keep().
 */
#include "platform/memory/overlay_manager.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/memory/ems.h"
#include "platform/memory/xms.h"

namespace lx::memory {

namespace {

constexpr uint16_t kDosInvalidFunction = 1;
constexpr uint16_t kDosGeneralFailure = 31;  // the image's EMS or XMS memory is gone

uint32_t CeilDiv(uint32_t a, uint32_t b) {
  return (a + b - 1) / b;
}

}  // namespace

int OverlayManager::start(std::string_view path, uint32_t imageBytes) {
  stop();
  dos::Dos& d = dos::machineDos();
  auto opened = d.open(path, dos::kAccessRead);
  if (!opened.ok()) return result_ = kOvrNotFound;
  // Seeking to the end yields the file's length; readFromFile() seeks before each read, so the
  // position left here does not matter.
  auto size = d.seek(opened.value, 0, dos::kSeekEnd);
  if (!size.ok()) {
    d.close(opened.value);
    return result_ = kOvrIoError;
  }
  fileName_ = std::string(path);
  fileHandle_ = opened.value;
  // Asking for 10000 bytes of a 9000-byte file gives 9000: three overlays, the last of 808 bytes.
  imageBytes_ = std::min(imageBytes, static_cast<uint32_t>(size.value));
  bufferSize_ = std::min(imageBytes_, kOverlaySize);
  read_ = [this](uint16_t n) { return readOwn(n); };
  started_ = true;
  return result_ = kOvrOk;
}

// store_ tells which memory handle is owned, so the releases must come before it is reset to File.
void OverlayManager::stop() {
  if (started_) dos::machineDos().close(fileHandle_);
  if (store_ == OverlayStore::Ems) machineEms().release(emsHandle_);
  if (store_ == OverlayStore::Xms) machineXms().release(xmsHandle_);
  started_ = false;
  result_ = kOvrError;
  store_ = OverlayStore::File;
  emsHandle_ = xmsHandle_ = 0;
  buffer_.clear();
  read_ = nullptr;
  reads_ = 0;
}

uint16_t OverlayManager::overlayCount() const {
  return static_cast<uint16_t>(CeilDiv(imageBytes_, kOverlaySize));
}

void OverlayManager::setBufferSize(uint32_t bytes) {
  bufferSize_ = std::max(bufferSize_, bytes);
}

// Reads from the file whatever store_ says; bytes that a short read leaves out stay zero.
bool OverlayManager::readImage(std::vector<uint8_t>& image) {
  image.assign(imageBytes_ + imageBytes_ % 2, 0);  // XMS moves even lengths
  std::vector<uint8_t> bytes;
  for (uint32_t at = 0; at < imageBytes_; at += kOverlaySize) {
    if (readFromFile(at, bytes) != 0) return false;
    std::copy(bytes.begin(), bytes.end(), image.begin() + at);
  }
  return true;
}

int OverlayManager::moveToEms() {
  if (!started_) return kOvrError;
  Ems& ems = machineEms();
  if (!ems.present()) return kOvrNoEmsDriver;
  std::vector<uint8_t> image;
  // Reading before allocating means that a failed read leaves no EMS handle to give back.
  if (!readImage(image)) return kOvrIoError;
  EmsAllocation a = ems.allocate(static_cast<uint16_t>(CeilDiv(imageBytes_, kEmsPageSize)));
  if (a.status != kEmsOk) return kOvrNoEmsMemory;
  if (!image.empty()) ems.write(a.handle, 0, 0, image);
  store_ = OverlayStore::Ems;
  emsHandle_ = a.handle;
  return kOvrOk;
}

int OverlayManager::moveToXms() {
  if (!started_) return kOvrError;
  Xms& xms = machineXms();
  if (!xms.present()) return kOvrNoXmsDriver;
  std::vector<uint8_t> image;
  if (!readImage(image)) return kOvrIoError;
  // 5001 bytes need 5 KB, and the 5002 bytes of the padded image still fit in those 5120.
  XmsAllocation a = xms.allocate(static_cast<uint16_t>(CeilDiv(imageBytes_, 1024)));
  if (a.status != kXmsOk) return kOvrNoXmsMemory;
  if (!image.empty()) xms.write(a.handle, 0, image);
  store_ = OverlayStore::Xms;
  xmsHandle_ = a.handle;
  return kOvrOk;
}

uint16_t OverlayManager::readFromFile(uint32_t offset, std::vector<uint8_t>& bytes) {
  dos::Dos& d = dos::machineDos();
  bytes.assign(std::min(kOverlaySize, imageBytes_ - offset), 0);
  auto at = d.seek(fileHandle_, static_cast<int32_t>(offset), dos::kSeekStart);
  if (!at.ok()) return at.error;
  auto got = d.read(fileHandle_, bytes);
  if (!got.ok()) return got.error;
  bytes.resize(got.value);
  return 0;
}

// `n` must be below overlayCount(), as load() ensures; otherwise the unsigned subtraction from
// imageBytes_ would wrap.
uint16_t OverlayManager::readOwn(uint16_t n) {
  uint32_t offset = uint32_t{n} * kOverlaySize;
  std::vector<uint8_t> bytes(std::min(kOverlaySize, imageBytes_ - offset));
  ++reads_;
  switch (store_) {
    // Overlay 5 starts at byte 20480, which is page 1, offset 4096.
    case OverlayStore::Ems:
      // The image starts at page 0; a read never crosses the handle's pages.
      if (machineEms().read(emsHandle_, static_cast<uint16_t>(offset / kEmsPageSize),
                            static_cast<uint16_t>(offset % kEmsPageSize), bytes) != kEmsOk)
        return kDosGeneralFailure;
      break;
    // XMS refuses odd lengths, so a last overlay of 905 bytes is read as 906 and the padding byte
    // dropped.
    case OverlayStore::Xms: {
      std::vector<uint8_t> even(bytes.size() + bytes.size() % 2);
      if (machineXms().read(xmsHandle_, offset, even) != kXmsOk) return kDosGeneralFailure;
      std::copy_n(even.begin(), bytes.size(), bytes.begin());
      break;
    }
    case OverlayStore::File:
      if (uint16_t e = readFromFile(offset, bytes); e != 0) return e;
      break;
  }
  keep(n, std::move(bytes));
  return 0;
}

// Evicts in load order, not by last use. A buffer of 10000 bytes has room for 2 overlays; the
// minimum of 1 covers images shorter than 4096 bytes, where the division gives 0.
void OverlayManager::keep(uint16_t n, std::vector<uint8_t> bytes) {
  size_t room = std::max<size_t>(1, bufferSize_ / kOverlaySize);
  while (buffer_.size() >= room) buffer_.pop_front();
  buffer_.push_back({n, std::move(bytes)});
}

uint16_t OverlayManager::load(uint16_t n) {
  if (!started_ || n >= overlayCount()) return kDosInvalidFunction;
  // A hit calls no read function and leaves the eviction order as it is.
  for (const Loaded& l : buffer_)
    if (l.n == n) return 0;
  return read_ ? read_(n) : kDosInvalidFunction;
}

std::vector<uint8_t> OverlayManager::bufferedBytes(uint16_t n) const {
  for (const Loaded& l : buffer_)
    if (l.n == n) return l.bytes;
  return {};
}

OverlayManager& machineOverlays() {
  static OverlayManager manager;
  return manager;
}

}  // namespace lx::memory
