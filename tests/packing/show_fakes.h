// A scripted host and an in-memory show file for the player's tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "packing/show_player.h"
#include "packing/show_writer.h"

namespace lx::show::test {

inline Screen filled(uint8_t ch, uint8_t attr) {
  Screen s;
  for (unsigned i = 0; i < kScreenBytes; i += 2) {
    s[i] = ch;
    s[i + 1] = attr;
  }
  return s;
}

// Time moves only in wait(); input is scripted by tick.
class FakeHost : public ShowHost {
 public:
  uint32_t freeMemory() override { return free; }
  Screen screen() override { return display; }
  void putScreen(const Screen& cells) override {
    display = cells;
    shownAt.push_back(now);
  }
  void saveAndHideCursor() override { ++cursorSaves; }
  void restoreCursor() override { ++cursorRestores; }
  uint32_t ticks() override { return now; }
  ShowInput wait(uint32_t n) override {
    const uint32_t until = now + n;
    auto it = input.lower_bound(now);
    if (it != input.end() && it->first <= until) {
      now = it->first;
      const ShowInput in = it->second;
      input.erase(it);
      return in;
    }
    now = until;
    return ShowInput::None;
  }

  uint32_t free = 100000;
  Screen display = filled('.', 0x17);
  std::vector<uint32_t> shownAt;  // tick of every putScreen
  std::multimap<uint32_t, ShowInput> input;
  uint32_t now = 0;
  int cursorSaves = 0, cursorRestores = 0;
};

// A file image that logs the positions it is sought to.
class MemoryShow : public ShowSource {
 public:
  explicit MemoryShow(std::vector<uint8_t> bytes, std::vector<uint32_t>* seeks = nullptr)
      : bytes_(std::move(bytes)), seeks_(seeks) {}
  bool seek(uint32_t pos) override {
    if (seeks_) seeks_->push_back(pos);
    pos_ = pos;
    return true;
  }
  unsigned read(uint8_t* buf, unsigned n) override {
    const size_t k = pos_ >= bytes_.size() ? 0 : std::min<size_t>(n, bytes_.size() - pos_);
    if (k > 0) std::memcpy(buf, bytes_.data() + pos_, k);
    pos_ += k;
    return static_cast<unsigned>(k);
  }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t>* seeks_;
  size_t pos_ = 0;
};

inline ShowOpener openerOf(const std::vector<uint8_t>& bytes,
                           std::vector<uint32_t>* seeks = nullptr) {
  return [bytes, seeks] { return std::make_unique<MemoryShow>(bytes, seeks); };
}

// Frames whose every cell shows the frame number, each standing for `ms`.
inline std::vector<ShowFrame> numberedFrames(unsigned n, int16_t ms) {
  std::vector<ShowFrame> frames(n);
  for (unsigned i = 0; i < n; ++i)
    frames[i] = {filled(static_cast<uint8_t>('A' + i % 26), 0x1F), ms};
  return frames;
}

}  // namespace lx::show::test
