// The overlay manager stand-in: the program's overlays are the first bytes of its
// overlay file (the program file itself or its .OVR), cut into overlays of 4 KB. The
// manager opens the file through the DOS services, keeps recently loaded overlays in
// its buffer, can move the whole overlay image into EMS or XMS (later loads then read
// from there), and loads every overlay that is not in the buffer through its read
// function, which a program may replace while keeping the previous one. A load whose
// read function reports a DOS error fails with that error; the program then ends with
// run-time error 209.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lx::memory {

// Results of the start and of the moves into EMS and XMS.
inline constexpr int kOvrOk = 0;
inline constexpr int kOvrError = -1;  // not started
inline constexpr int kOvrNotFound = -2;
inline constexpr int kOvrIoError = -4;
inline constexpr int kOvrNoEmsDriver = -5;
inline constexpr int kOvrNoEmsMemory = -6;
inline constexpr int kOvrNoXmsDriver = -7;
inline constexpr int kOvrNoXmsMemory = -8;

inline constexpr uint32_t kOverlaySize = 4096;
inline constexpr int kOverlayReadError = 209;  // the run-time error of a failed load

// Where the overlay image lies.
enum class OverlayStore { File, Ems, Xms };

class OverlayManager {
 public:
  // Reads overlay `n` into the buffer: 0 or a DOS error.
  using ReadFunction = std::function<uint16_t(uint16_t n)>;

  // Opens `path` for reading; the overlays are its first `imageBytes` (or all of a
  // shorter file). kOvrNotFound when it cannot be opened. A new start stops the old one.
  int start(std::string_view path, uint32_t imageBytes);
  // Closes the file and gives EMS or XMS memory back.
  void stop();
  bool started() const { return started_; }
  int result() const { return result_; }

  const std::string& fileName() const { return fileName_; }
  uint16_t fileHandle() const { return fileHandle_; }
  // A read function that reopened the file hands the new handle over.
  void setFileHandle(uint16_t handle) { fileHandle_ = handle; }
  uint16_t overlayCount() const;
  uint32_t imageBytes() const { return imageBytes_; }

  // The buffer starts as large as one overlay; it may grow, never shrink.
  uint32_t bufferSize() const { return bufferSize_; }
  void setBufferSize(uint32_t bytes);
  // Empties the buffer.
  void clearBuffer() { buffer_.clear(); }

  // Copies the overlay image into EMS (pages of a new handle) or XMS (a new block).
  int moveToEms();
  int moveToXms();
  OverlayStore store() const { return store_; }
  uint16_t emsHandle() const { return emsHandle_; }
  uint16_t xmsHandle() const { return xmsHandle_; }

  // The read function in force (the manager's own at start) and its replacement.
  const ReadFunction& readFunction() const { return read_; }
  void setReadFunction(ReadFunction read) { read_ = std::move(read); }

  // Makes overlay `n` (below overlayCount()) present: 0 when it is in the buffer or the
  // read function loaded it, else the read function's error (1 for a bad number, 31
  // when the image's EMS or XMS memory was taken away).
  uint16_t load(uint16_t n);
  // The bytes of a loaded overlay (empty when it is not in the buffer).
  std::vector<uint8_t> bufferedBytes(uint16_t n) const;
  // Overlays read from the file, from EMS or XMS, since the start.
  uint32_t reads() const { return reads_; }

 private:
  uint16_t readOwn(uint16_t n);
  uint16_t readFromFile(uint32_t offset, std::vector<uint8_t>& bytes);
  bool readImage(std::vector<uint8_t>& image);
  void keep(uint16_t n, std::vector<uint8_t> bytes);

  struct Loaded {
    uint16_t n;
    std::vector<uint8_t> bytes;
  };
  bool started_ = false;
  int result_ = kOvrError;
  std::string fileName_;
  uint16_t fileHandle_ = 0;
  uint32_t imageBytes_ = 0;
  uint32_t bufferSize_ = 0;
  std::deque<Loaded> buffer_;  // oldest first
  OverlayStore store_ = OverlayStore::File;
  uint16_t emsHandle_ = 0;
  uint16_t xmsHandle_ = 0;
  ReadFunction read_;
  uint32_t reads_ = 0;
};

// The machine's overlay manager.
OverlayManager& machineOverlays();

}  // namespace lx::memory
