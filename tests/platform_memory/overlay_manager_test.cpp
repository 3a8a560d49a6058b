// The overlay manager stand-in on the DOS services: start, the buffer, the moves into
// EMS and XMS, and the read function chain with the DOS errors it reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/memory/ems.h"
#include "platform/memory/overlay_manager.h"
#include "platform/memory/xms.h"

namespace lx::memory {
namespace {

namespace fs = std::filesystem;

// Runs the manager against a real file in a temporary directory that DOS sees as drive C. DOS, EMS
// and XMS are machine-wide objects that outlive a test, so SetUp resets them and each test
// configures the memory it needs.
class Overlays : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lx-ovr-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the
    // directory's name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    root_ = pattern;
    dos::machineDos().reset(dos::DosConfig{});
    // Drives count from A = 0, so 2 is C.
    dos::machineDos().mapDrive(2, dos::DriveMapping::host(root_.string()));
    dos::machineDos().selectDrive(2);
    image_.resize(10000);
    // i * 13 alone repeats every 256 bytes; adding i / 256 shifts the pattern from one such run to
    // the next, so that bytes taken from a neighbouring place do not pass as right.
    for (size_t i = 0; i < image_.size(); ++i) image_[i] = static_cast<uint8_t>(i * 13 + i / 256);
    std::ofstream(root_ / "PROG.EXE", std::ios::binary)
        .write(reinterpret_cast<const char*>(image_.data()), static_cast<long>(image_.size()));
    machineEms().configure(0);
    machineXms().configure(0);
  }
  void TearDown() override {
    // The manager lets go of its file and memory before the directory is removed.
    manager_.stop();
    fs::remove_all(root_);
  }
  // The bytes expected in overlay n. The last overlay is shorter, ending with the image; n must
  // lie within the image, or the range would run backwards.
  std::vector<uint8_t> overlay(uint16_t n) const {
    size_t from = size_t{n} * kOverlaySize;
    size_t to = std::min(image_.size(), from + kOverlaySize);
    return {image_.begin() + static_cast<long>(from), image_.begin() + static_cast<long>(to)};
  }

  fs::path root_;
  std::vector<uint8_t> image_;
  OverlayManager manager_;
};

TEST_F(Overlays, StartOpensTheFileOrReportsNotFound) {
  // A failed start leaves the manager stopped, and a load then returns 1 without reading.
  EXPECT_EQ(manager_.start("C:\\MISSING.EXE", 160000), kOvrNotFound);
  EXPECT_FALSE(manager_.started());
  EXPECT_EQ(manager_.load(0), 1);
  ASSERT_EQ(manager_.start("C:\\PROG.EXE", 160000), kOvrOk);
  EXPECT_EQ(manager_.fileName(), "C:\\PROG.EXE");
  EXPECT_EQ(manager_.imageBytes(), 10000u);  // a file shorter than the image
  EXPECT_EQ(manager_.overlayCount(), 3);
  EXPECT_EQ(manager_.bufferSize(), kOverlaySize);
  // Starting again needs no stop in between. The given length limits the image even though the
  // file is longer, so overlay 2 no longer exists.
  ASSERT_EQ(manager_.start("C:\\PROG.EXE", 5000), kOvrOk);
  EXPECT_EQ(manager_.overlayCount(), 2);
  EXPECT_EQ(manager_.load(2), 1);  // no such overlay
}

TEST_F(Overlays, BufferKeepsWhatFitsAndReadsTheRest) {
  ASSERT_EQ(manager_.start("C:\\PROG.EXE", 160000), kOvrOk);
  for (uint16_t n : {0, 1, 2}) {
    ASSERT_EQ(manager_.load(n), 0);
    EXPECT_EQ(manager_.bufferedBytes(n), overlay(n)) << n;
  }
  EXPECT_EQ(manager_.reads(), 3u);
  EXPECT_TRUE(manager_.bufferedBytes(0).empty());  // one overlay fits
  ASSERT_EQ(manager_.load(2), 0);
  // Overlay 2 was loaded last and is still in the buffer, so the count of reads stays at 3.
  EXPECT_EQ(manager_.reads(), 3u);
  // Now the whole image of 10000 bytes fits. Overlay 2 stays buffered while the buffer grows, so
  // the five loads read just 0 and 1, once each: 3 + 2 = 5.
  manager_.setBufferSize(kOverlaySize + 20000);
  for (uint16_t n : {0, 1, 0, 1, 2}) ASSERT_EQ(manager_.load(n), 0);
  EXPECT_EQ(manager_.reads(), 5u);
  manager_.setBufferSize(100);  // never shrinks
  EXPECT_EQ(manager_.bufferSize(), kOverlaySize + 20000);
  manager_.clearBuffer();
  EXPECT_TRUE(manager_.bufferedBytes(2).empty());
}

TEST_F(Overlays, ImageMovesIntoEmsOrXms) {
  ASSERT_EQ(manager_.start("C:\\PROG.EXE", 160000), kOvrOk);
  EXPECT_EQ(manager_.moveToEms(), kOvrNoEmsDriver);
  EXPECT_EQ(manager_.moveToXms(), kOvrNoXmsDriver);
  machineEms().configure(2);
  // This takes both pages: the driver is present but has nothing free.
  machineEms().allocate(2);
  EXPECT_EQ(manager_.moveToEms(), kOvrNoEmsMemory);
  // 9 KB are 9216 bytes, too few for 10000; the 10 KB configured further down are enough.
  machineXms().configure(9);
  EXPECT_EQ(manager_.moveToXms(), kOvrNoXmsMemory);
  // Configuring anew frees the two pages. The failed moves have left the manager able to try
  // again.
  machineEms().configure(2);
  ASSERT_EQ(manager_.moveToEms(), kOvrOk);
  EXPECT_EQ(manager_.store(), OverlayStore::Ems);
  EXPECT_EQ(machineEms().freePages(), 1);  // 10000 bytes take one page
  // Later loads come from EMS: the file may go away.
  dos::machineDos().close(manager_.fileHandle());
  for (uint16_t n : {0, 1, 2}) {
    ASSERT_EQ(manager_.load(n), 0);
    EXPECT_EQ(manager_.bufferedBytes(n), overlay(n)) << n;
  }
  machineEms().release(manager_.emsHandle());  // someone else frees the image's pages
  // With the buffer empty the load has to go to EMS, where the handle is no longer valid; the
  // caller sees that as 31.
  manager_.clearBuffer();
  EXPECT_EQ(manager_.load(0), 31);
  // Stopping copes with a handle that was already released.
  manager_.stop();
  EXPECT_EQ(machineEms().freePages(), 2);

  machineXms().configure(10);
  // XMS moves only even lengths, so the image's last byte needs care. The end of overlay 2 must
  // come back one byte shorter than in the file, without a filler byte.
  ASSERT_EQ(manager_.start("C:\\PROG.EXE", 9999), kOvrOk);  // an odd length
  ASSERT_EQ(manager_.moveToXms(), kOvrOk);
  EXPECT_EQ(machineXms().freeKb(), 0);
  dos::machineDos().close(manager_.fileHandle());
  ASSERT_EQ(manager_.load(2), 0);
  std::vector<uint8_t> last = overlay(2);
  last.pop_back();
  EXPECT_EQ(manager_.bufferedBytes(2), last);
  manager_.stop();
  EXPECT_EQ(machineXms().freeKb(), 10);
}

TEST_F(Overlays, ReadFunctionChainSeesTheDosError) {
  ASSERT_EQ(manager_.start("C:\\PROG.EXE", 160000), kOvrOk);
  // The manager's own function is fetched before it is replaced. Fetched inside the new one, it
  // would be the new one and call itself without end.
  OverlayManager::ReadFunction own = manager_.readFunction();
  std::vector<uint16_t> seen;
  manager_.setReadFunction([&](uint16_t n) {
    uint16_t result = own(n);
    seen.push_back(result);
    return result;
  });
  ASSERT_EQ(manager_.load(1), 0);
  EXPECT_EQ(manager_.bufferedBytes(1), overlay(1));
  dos::machineDos().close(manager_.fileHandle());  // the handle goes stale
  EXPECT_EQ(manager_.load(0), 6);                  // invalid handle
  EXPECT_EQ(seen, (std::vector<uint16_t>{0, 6}));
  auto reopened = dos::machineDos().open("C:\\PROG.EXE", dos::kAccessRead);
  ASSERT_TRUE(reopened.ok());
  // Given a fresh handle, the load that has just failed succeeds: the failure did not leave
  // overlay 0 marked as buffered.
  manager_.setFileHandle(reopened.value);
  EXPECT_EQ(manager_.load(0), 0);
  EXPECT_EQ(manager_.bufferedBytes(0), overlay(0));
}

}  // namespace
}  // namespace lx::memory
