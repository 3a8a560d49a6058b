// The screen show player on arbitrary file bytes: every show ends, within a bounded
// number of frames and waits, and leaves the saved screen.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "packing/show_player.h"

namespace {

using namespace lx::show;

class Host : public ShowHost {
 public:
  uint32_t freeMemory() override { return 100000; }
  Screen screen() override { return display; }
  void putScreen(const Screen& cells) override {
    display = cells;
    ++puts;
  }
  void saveAndHideCursor() override {}
  void restoreCursor() override {}
  uint32_t ticks() override { return now; }
  ShowInput wait(uint32_t n) override {
    now += n;
    ++waits;
    return ShowInput::None;
  }
  Screen display{};
  uint32_t now = 0;
  size_t puts = 0, waits = 0;
};

class Source : public ShowSource {
 public:
  Source(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool seek(uint32_t pos) override {
    pos_ = pos;
    return true;
  }
  unsigned read(uint8_t* buf, unsigned n) override {
    const size_t k = pos_ >= size_ ? 0 : std::min<size_t>(n, size_ - pos_);
    if (k) std::memcpy(buf, data_ + pos_, k);
    pos_ += k;
    return static_cast<unsigned>(k);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host host;
  host.display.fill(0x41);
  const Screen before = host.display;
  playShow(
      host, [&] { return std::make_unique<Source>(data, size); }, 0);
  // At most one frame per table entry, each after one wait, then the restore.
  const size_t maxFrames = size < kTableAt ? 0 : (size - kTableAt) / 2;
  if (host.puts > maxFrames + 1 || host.waits > maxFrames + 1) std::abort();
  if (host.display != before) std::abort();
  return 0;
}
