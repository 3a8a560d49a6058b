// The screen show player on a scripted host.
#include <gtest/gtest.h>

#include "tests/packing/show_fakes.h"

namespace lx::show::test {
namespace {

// Reports a writer error in the test that built the file, before the player gets to see the bytes.
std::vector<uint8_t> build(const std::vector<ShowFrame>& frames, unsigned perBlock) {
  BuiltShow s = buildShow(frames, perBlock);
  EXPECT_EQ(s.error, "");
  return s.bytes;
}

uint16_t le(const std::vector<uint8_t>& b, size_t at) {
  return loadLe16(b.data() + at);
}

TEST(ShowPlayer, ShowsEveryFrameAfterThePreviousOnesTime) {
  // Frame 1 stands for 2 ticks. Frames 2 and 3, with zero and negative times, do not wait at all,
  // so frames 2, 3 and 4 all appear at tick 2. Frame 4 adds 11, which puts frame 5 and the
  // restored screen at tick 13.
  std::vector<ShowFrame> frames = numberedFrames(5, 110);  // 110 ms: 2 ticks
  frames[1].displayMs = 0;
  frames[2].displayMs = -300;
  frames[3].displayMs = 560;  // 11 ticks (10.2 rounded up)
  FakeHost host;
  const Screen before = host.display;
  playShow(host, openerOf(build(frames, 2)), 0);
  // Five frames, then at once the saved screen back: the last frame's time is not waited.
  EXPECT_EQ(host.shownAt, (std::vector<uint32_t>{0, 2, 2, 2, 13, 13}));
  EXPECT_TRUE(host.display == before);
  EXPECT_EQ(host.cursorSaves, 1);
  EXPECT_EQ(host.cursorRestores, 1);
}

TEST(ShowPlayer, KeepsTheLastFrameWithFlag1) {
  FakeHost host;
  playShow(host, openerOf(build(numberedFrames(3, 0), 10)), kKeepLastFrame);
  // Three frames and no fourth call, since the saved screen is not put back.
  EXPECT_EQ(host.shownAt.size(), 3u);
  EXPECT_EQ(host.display[0], 'C');
}

TEST(ShowPlayer, UnpacksEachBlockOnceWhenItsFirstFrameComesUp) {
  // Blocks of 10, 10 and 5 frames, each frame standing for one tick.
  const std::vector<uint8_t> file = build(numberedFrames(25, 55), 10);
  std::vector<uint32_t> seeks;
  FakeHost host;
  // Frame k is shown at tick k-1; note how many frames were up at each block seek.
  std::vector<size_t> framesBeforeSeek;
  auto opener = [&] {
    // Notes the number of screens shown so far at each seek into the block area. Seeks below
    // kBlocksAt, to the header and the table, are left out.
    struct Logging : MemoryShow {
      Logging(std::vector<uint8_t> b, FakeHost& h, std::vector<size_t>& log)
          : MemoryShow(std::move(b)), host(h), log(log) {}
      bool seek(uint32_t pos) override {
        if (pos >= kBlocksAt) log.push_back(host.shownAt.size());
        return MemoryShow::seek(pos);
      }
      FakeHost& host;
      std::vector<size_t>& log;
    };
    return std::make_unique<Logging>(file, host, framesBeforeSeek);
  };
  playShow(host, opener, 0);
  // 25 frames and the restored screen.
  EXPECT_EQ(host.shownAt.size(), 26u);
  // Block 1 before frame 1, block 2 before frame 11, block 3 before frame 21; none between.
  EXPECT_EQ(framesBeforeSeek, (std::vector<size_t>{0, 10, 20}));
}

TEST(ShowPlayer, CellRules) {
  FakeHost host;
  host.display = filled('s', 0x4A);  // saved screen: red background
  // Transparent everywhere, so only the three cells changed below can differ from the saved
  // screen.
  Screen frame = filled(kClearChar, kClearAttr);
  frame[0] = 'X';  // shown as stored
  frame[1] = 0x1F;
  frame[2] = 'Y';  // background 6: takes the saved background
  frame[3] = 0x6E;
  frame[4] = kClearChar;  // the filler dot with another attribute is not transparent
  frame[5] = 0x0F;
  playShow(host, openerOf(build({{frame, 0}}, 1)), kKeepLastFrame);
  const Screen& d = host.display;
  EXPECT_EQ(d[0], 'X');
  EXPECT_EQ(d[1], 0x1F);
  EXPECT_EQ(d[2], 'Y');
  // The background 4 comes from the saved 0x4A and the foreground E from the frame's 0x6E, which
  // makes 0x4E.
  EXPECT_EQ(d[3], 0x4E);
  EXPECT_EQ(d[4], kClearChar);
  EXPECT_EQ(d[5], 0x0F);
  EXPECT_EQ(d[6], 's');
  EXPECT_EQ(d[7], 0x4A);
  // The character of the last cell on the 4000-byte screen.
  EXPECT_EQ(d[3998], 's');
}

TEST(ShowPlayer, AllTransparentFrameLeavesTheDisplay) {
  FakeHost host;
  const Screen before = host.display;
  playShow(host, openerOf(build({{filled(kClearChar, kClearAttr), 0}}, 1)), kKeepLastFrame);
  // The frame is still put on the screen once; its cells simply equal what was there.
  ASSERT_EQ(host.shownAt.size(), 1u);
  EXPECT_TRUE(host.display == before);
}

TEST(ShowPlayer, InputEndsTheShow) {
  // At 2 ticks per frame, the third frame stands from tick 4 to 6, around the input at tick 5.
  const std::vector<uint8_t> file = build(numberedFrames(10, 110), 4);
  struct Case {
    ShowInput input;
    unsigned flags;
    size_t shown;  // frames shown before the end (the restore not counted)
  } cases[] = {
      {ShowInput::Key, 0, 3},
      {ShowInput::Click, 0, 3},
      {ShowInput::Key, kIgnoreKeys, 10},
      {ShowInput::Click, kIgnoreKeys, 3},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.input.emplace(5, c.input);  // during frame 3 (shown at tick 4)
    const Screen before = host.display;
    playShow(host, openerOf(file), c.flags);
    // One more call than frames shown, for the saved screen. A key that is ignored lets all ten
    // frames through, which makes eleven.
    EXPECT_EQ(host.shownAt.size(), c.shown + 1) << static_cast<int>(c.input) << c.flags;
    EXPECT_TRUE(host.display == before);
  }
}

TEST(ShowPlayer, NothingHappensWithoutMemoryOrFile) {
  FakeHost poor;
  // One byte below the limit: the player stops before it touches the screen or the cursor. With
  // exactly 40000 it plays two frames and restores the screen.
  poor.free = 39999;
  playShow(poor, openerOf(build(numberedFrames(2, 0), 1)), 0);
  EXPECT_TRUE(poor.shownAt.empty());
  EXPECT_EQ(poor.cursorSaves, 0);
  FakeHost enough;
  enough.free = 40000;
  playShow(enough, openerOf(build(numberedFrames(2, 0), 1)), 0);
  EXPECT_EQ(enough.shownAt.size(), 3u);

  FakeHost host;
  const Screen before = host.display;
  playShow(
      host, [] { return nullptr; }, 0);
  EXPECT_TRUE(host.shownAt.empty());
  EXPECT_TRUE(host.display == before);
  // An opener that returns null still ends with the cursor restored, though no screen was drawn.
  EXPECT_EQ(host.cursorRestores, 1);
}

TEST(ShowPlayer, OverflowingBlockEndsTheShow) {
  std::vector<uint8_t> file = build(numberedFrames(4, 0), 2);
  file[kFramesPerBlockAt] = 1;  // the blocks now unpack to twice the room
  FakeHost host;
  playShow(host, openerOf(file), 0);
  // Not even the saved screen is put back, because no frame had replaced it.
  EXPECT_TRUE(host.shownAt.empty());
}

TEST(ShowPlayer, CorruptFilesEndCleanly) {
  // Blocks of 5, 5 and 2 frames. The limits below follow from this: damage in block 2 leaves the 5
  // frames of block 1, damage in block 3 leaves 10.
  const std::vector<uint8_t> good = build(numberedFrames(12, 55), 5);
  // The table holds two-byte offsets counted from kBlocksAt, so the entry for block 2 is at
  // kTableAt + 2.
  const size_t block2 = kBlocksAt + le(good, kTableAt + 2);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    size_t maxShown;
  };
  std::vector<Case> cases;
  // Works on a new copy each time, so the damage of one case does not carry over into the next.
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f = good;
    std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<long>(at));
    return f;
  };
  cases.push_back({"empty file", {}, 0});
  cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 45), 0});
  cases.push_back(
      {"cut in block 2",
       std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(block2 + 30)), 5});
  cases.push_back({"no frames per block", patched(kFramesPerBlockAt, {0, 0}), 0});
  // 17 is one more than the 16 frames per block that buildShow accepts.
  cases.push_back({"too many frames per block", patched(kFramesPerBlockAt, {17, 0}), 0});
  cases.push_back({"frame count beyond the file", patched(kFrameCountAt, {0xFF, 0xFF}), 0});
  cases.push_back({"block 2 claims more frames", patched(block2 + 2, {9, 0}), 5});
  // The block's own count is believed when it is smaller: 5 frames and then 2 make 7. A larger
  // one, as in the case before, stops the show at the block.
  cases.push_back({"block 2 claims fewer frames", patched(block2 + 2, {2, 0}), 7});
  cases.push_back({"block 2 packed data damaged", patched(block2 + 4, {7, 0xFF, 0xFF, 0xFF}), 5});
  cases.push_back({"block 3 beyond the file", patched(kTableAt + 4, {0xF0, 0xFF}), 10});
  for (const Case& c : cases) {
    FakeHost host;
    const Screen before = host.display;
    playShow(host, openerOf(c.file), 0);
    // The last screen shown is the restored one and is not counted. Without any screen,
    // subtracting 1 would wrap around to a huge number.
    const size_t frames = host.shownAt.empty() ? 0 : host.shownAt.size() - 1;
    // Only an upper limit, so the player may stop earlier on damaged data.
    EXPECT_LE(frames, c.maxShown) << c.what;
    EXPECT_TRUE(host.display == before) << c.what;
    EXPECT_EQ(host.cursorRestores, 1) << c.what;
  }
}

// A block holds 1 to 16 frames and a show needs at least one frame. 16 is accepted even when only
// 3 frames exist to fill the block.
TEST(ShowWriter, RejectsWhatThePlayerCannotHold) {
  EXPECT_NE(buildShow(numberedFrames(3, 0), 0).error, "");
  EXPECT_NE(buildShow(numberedFrames(3, 0), 17).error, "");
  EXPECT_NE(buildShow({}, 1).error, "");
  EXPECT_EQ(buildShow(numberedFrames(3, 0), 16).error, "");
}

}  // namespace
}  // namespace lx::show::test
