/*
 * Plays a show by unpacking one block of frames at a time and laying each frame over the screen
 * saved at the start. run() saves screen and cursor, load() reads the header and block table, and
 * play() waits out the previous frame, unpacks when a new block begins, then shows the next one.
 * unpack() fills the buffer that recordOf() and composeFrame() read, so it must succeed first. A
 * fault found in the file ends the show without a message, and the cursor is still restored.
 */
#include "packing/show_player.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dcl/dcl.h"

namespace lx::show {
namespace {

constexpr int kMsPerTick = 55;

class Player {
 public:
  Player(ShowHost& host, unsigned flags) : host_(host), flags_(flags) {}

  void run(const ShowOpener& open) {
    if (host_.freeMemory() < kMinFreeMemory) return;
    file_ = open();
    saved_ = host_.screen();
    host_.saveAndHideCursor();
    if (file_ && load()) play();
    if (shown_ && (flags_ & kKeepLastFrame) == 0) host_.putScreen(saved_);
    host_.restoreCursor();
  }

 private:
  bool readAt(uint32_t pos, uint8_t* buf, unsigned n) {
    return file_->seek(pos) && file_->read(buf, n) == n;
  }

  bool load() {
    uint8_t head[kHeaderSize];
    if (!readAt(0, head, kHeaderSize)) return false;
    perBlock_ = loadLe16(head + kFramesPerBlockAt);
    frames_ = loadLe16(head + kFrameCountAt);
    // Refusing 0 means each block covers at least one frame, so block numbers in play() never pass
    // frames_ and stay inside table_.
    if (perBlock_ == 0 || kBlockHeadSize + perBlock_ * kFrameBytes > kMaxBuffer) return false;
    std::vector<uint8_t> table(2u * frames_);
    if (!readAt(kTableAt, table.data(), static_cast<unsigned>(table.size()))) return false;
    table_.resize(frames_);
    for (unsigned i = 0; i < frames_; ++i) table_[i] = loadLe16(&table[2 * i]);
    buffer_.resize(perBlock_ * kFrameBytes);
    return true;
  }

  void play() {
    unsigned block = 1, frame = 1;
    for (unsigned k = 1; k <= frames_; ++k) {
      // record_ still belongs to the frame on screen here, so this waits out that frame's time;
      // the first frame has no predecessor.
      if (!waitShown(k == 1 ? 0 : displayTime())) return;
      if (block != unpacked_ && !unpack(block)) return;
      if (frame > blockFrames_) return;
      std::memcpy(record_, recordOf(frame), kRecordSize);
      host_.putScreen(composeFrame(buffer_.data() + (frame - 1) * kScreenBytes, saved_));
      shownAt_ = host_.ticks();
      shown_ = true;
      if (++frame > perBlock_) {
        frame = 1;
        ++block;
      }
    }
  }

  int displayTime() const { return static_cast<int16_t>(loadLe16(record_ + kDisplayTimeAt)); }

  // Lets the previous frame stand for `ms` since it was shown; false when the show ends.
  bool waitShown(int ms) {
    for (;;) {
      const int64_t passed = static_cast<int64_t>(host_.ticks() - shownAt_) * kMsPerTick;
      const int64_t left = std::max<int64_t>(0, ms - passed);
      // Rounds up to whole ticks: with 100 ms asked and one tick gone, 45 ms are left and (45 +
      // 54) / 55 gives 1 tick. After an ignored key the rest is worked out anew from shownAt_, so
      // keys do not stretch the display time.
      const ShowInput in = host_.wait(static_cast<uint32_t>((left + kMsPerTick - 1) / kMsPerTick));
      if (in == ShowInput::Click) return false;
      if (in == ShowInput::Key && (flags_ & kIgnoreKeys) == 0) return false;
      if (in == ShowInput::None) return true;
    }
  }

  bool unpack(unsigned block) {
    // Cleared first, so that a failed unpack cannot pass for a loaded block; 0 is free for this
    // because blocks count from 1.
    unpacked_ = 0;
    uint8_t head[kBlockHeadSize];
    const auto pos = static_cast<uint16_t>(kBlocksAt + table_[block - 1]);
    if (!readAt(pos, head, kBlockHeadSize)) return false;
    unsigned packedLeft = loadLe16(head);
    blockFrames_ = loadLe16(head + 2);
    size_t count = 0;
    const int rc = dcl::EXPLODE(
        [&](uint8_t* buf, unsigned size) {
          // Keeps the kit from reading past this block's packed bytes into whatever follows.
          const unsigned got = file_->read(buf, std::min(size, packedLeft));
          packedLeft -= std::min(got, packedLeft);
          return got;
        },
        [&](const uint8_t* buf, unsigned size) -> unsigned {
          if (size > buffer_.size() - count) return 0;  // overflow ends the show
          std::memcpy(buffer_.data() + count, buf, size);
          count += size;
          return size;
        });
    // Since count cannot exceed the buffer, passing this also proves that blockFrames_ is at most
    // perBlock_ and that recordOf() stays in range.
    if (rc != dcl::CMP_NO_ERROR || count < size_t{blockFrames_} * kFrameBytes) return false;
    unpacked_ = block;
    return true;
  }

  const uint8_t* recordOf(unsigned frame) const {
    // The records follow all the screens: in a block of 3 frames, record 2 is at 3 x 4000 + 21 =
    // 12021.
    return buffer_.data() + blockFrames_ * kScreenBytes + (frame - 1) * kRecordSize;
  }

  ShowHost& host_;
  unsigned flags_;
  std::unique_ptr<ShowSource> file_;
  Screen saved_{};
  unsigned perBlock_ = 0;
  unsigned frames_ = 0;
  std::vector<uint16_t> table_;
  std::vector<uint8_t> buffer_;
  unsigned unpacked_ = 0;
  unsigned blockFrames_ = 0;
  uint8_t record_[kRecordSize] = {};
  uint32_t shownAt_ = 0;
  bool shown_ = false;
};

}  // namespace

Screen composeFrame(const uint8_t* frame, const Screen& saved) {
  Screen out;
  for (unsigned i = 0; i < kScreenBytes; i += 2) {
    const uint8_t ch = frame[i], attr = frame[i + 1];
    if (ch == kClearChar && attr == kClearAttr) {
      out[i] = saved[i];
      out[i + 1] = saved[i + 1];
    } else if ((attr & 0xF0) == kThroughBackground) {
      out[i] = ch;
      // A saved 0x17 under a frame's 0x6E gives 0x1E: background from the saved screen, foreground
      // from the frame.
      out[i + 1] = static_cast<uint8_t>((saved[i + 1] & 0xF0) | (attr & 0x0F));
    } else {
      out[i] = ch;
      out[i + 1] = attr;
    }
  }
  return out;
}

void playShow(ShowHost& host, const ShowOpener& open, unsigned flags) {
  Player(host, flags).run(open);
}

}  // namespace lx::show
