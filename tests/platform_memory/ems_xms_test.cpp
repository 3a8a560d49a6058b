// EMS and XMS: sizes, handles, names, moves and the drivers' error codes; the NET.CFG
// keys that set the free sizes.
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "platform/dos/workstation.h"
#include "platform/memory/ems.h"
#include "platform/memory/xms.h"

namespace lx::memory {
namespace {

TEST(Ems, AbsentUntilConfigured) {
  Ems ems;
  EXPECT_FALSE(ems.present());
  EXPECT_EQ(ems.freeBytes(), 0u);
  // Without pages there is no driver to ask, so allocate reports that before it looks at the size.
  EXPECT_EQ(ems.allocate(1).status, kEmsNoDriver);
  ems.configure(36);
  EXPECT_TRUE(ems.present());
  EXPECT_EQ(ems.version(), 0x40);
  // A page holds 16384 bytes, so 36 pages give 589824 bytes free.
  EXPECT_EQ(ems.freeBytes(), 36u * 16384);
  // A count above the limit is cut down to kEmsMaxPages, not refused.
  ems.configure(5000);
  EXPECT_EQ(ems.totalPages(), kEmsMaxPages);
}

TEST(Ems, HandlesTakeAndGiveBackPages) {
  Ems ems;
  ems.configure(10);
  EmsAllocation a = ems.allocate(4);
  ASSERT_EQ(a.status, kEmsOk);
  EXPECT_NE(a.handle, 0);
  EXPECT_EQ(ems.freePages(), 6);
  EXPECT_EQ(ems.pagesOf(a.handle), 4);
  // With 10 pages in all and 6 free, 11 can never fit, while 7 would fit once a gives its pages
  // back; hence two different codes. None of the three refusals takes pages, or the 6 asked for
  // next would fail.
  EXPECT_EQ(ems.allocate(0).status, kEmsZeroPages);
  EXPECT_EQ(ems.allocate(11).status, kEmsMoreThanTotal);
  EXPECT_EQ(ems.allocate(7).status, kEmsMoreThanFree);
  EmsAllocation b = ems.allocate(6);
  ASSERT_EQ(b.status, kEmsOk);
  EXPECT_NE(b.handle, a.handle);
  EXPECT_EQ(ems.handleCount(), 3);  // the system handle and two
  EXPECT_EQ(ems.release(a.handle), kEmsOk);
  EXPECT_EQ(ems.release(a.handle), kEmsInvalidHandle);
  // Handle 0 belongs to the driver itself and cannot be released by a program.
  EXPECT_EQ(ems.release(0), kEmsInvalidHandle);
  EXPECT_EQ(ems.freePages(), 4);
  EXPECT_EQ(ems.allocate(4).handle, a.handle);  // the number is used again
  // Configuring again starts the driver afresh: b's 6 pages are free once more and its handle is
  // unknown.
  ems.configure(10);
  EXPECT_EQ(ems.freePages(), 10);
  EXPECT_FALSE(ems.pagesOf(b.handle));
}

TEST(Ems, RunsOutOfHandles) {
  Ems ems;
  ems.configure(kEmsMaxPages);
  // One page per handle, out of the largest page count, so that it is the handles that run out.
  // The system handle is not part of this limit: kEmsMaxHandles allocations succeed beside it.
  for (int i = 0; i < kEmsMaxHandles; ++i) ASSERT_EQ(ems.allocate(1).status, kEmsOk) << i;
  EXPECT_EQ(ems.allocate(1).status, kEmsNoHandles);
}

TEST(Ems, NamesAreEightBytesAndUnique) {
  Ems ems;
  ems.configure(4);
  uint16_t a = ems.allocate(1).handle, b = ems.allocate(1).handle;
  EXPECT_EQ(ems.setName(a, "Zelko LumarexOVR"), kEmsOk);
  std::array<char, 8> expected{'Z', 'e', 'l', 'k', 'o', ' ', 'L', 'u'};
  EXPECT_EQ(ems.name(a), expected);
  // The name of a was cut to its first eight bytes, "Zelko Lu", so this shorter text is the very
  // same name.
  EXPECT_EQ(ems.setName(b, "Zelko Lu"), kEmsNameInUse);
  EXPECT_EQ(ems.setName(b, "SWAP"), kEmsOk);
  // A name shorter than eight bytes is filled up with zero bytes.
  EXPECT_EQ(ems.name(b), (std::array<char, 8>{'S', 'W', 'A', 'P', 0, 0, 0, 0}));
  EXPECT_EQ(ems.setName(99, "X"), kEmsInvalidHandle);
}

TEST(Ems, MovesAcrossPagesAndStopAtTheEnd) {
  Ems ems;
  ems.configure(4);
  uint16_t h = ems.allocate(2).handle;
  std::vector<uint8_t> data(20000);
  std::iota(data.begin(), data.end(), uint8_t{1});
  // From offset 100, page 0 takes 16284 bytes and page 1 the other 3716.
  ASSERT_EQ(ems.write(h, 0, 100, data), kEmsOk);  // crosses into page 1
  std::vector<uint8_t> back(data.size());
  ASSERT_EQ(ems.read(h, 0, 100, back), kEmsOk);
  EXPECT_EQ(back, data);
  std::vector<uint8_t> tail(10);
  // The offset comes to 3706, ten bytes before the end of the data in page 1. Reading by page and
  // offset must reach the same bytes as the long move did.
  ASSERT_EQ(ems.read(h, 1, 100 + 20000 - 16384 - 10, tail), kEmsOk);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), data.end() - 10));
  // A block of two pages has pages 0 and 1 and offsets 0 to 16383. Offset 16384 is not carried
  // over into page 1 but refused. The third write starts inside the block, yet 16380 + 10 passes
  // its end by 6 bytes, which is a length error.
  EXPECT_EQ(ems.write(h, 2, 0, tail), kEmsPageOutOfRange);
  EXPECT_EQ(ems.write(h, 0, 16384, tail), kEmsPageOutOfRange);
  EXPECT_EQ(ems.write(h, 1, 16380, tail), kEmsRegionTooLong);
  EXPECT_EQ(ems.read(h + 1, 0, 0, tail), kEmsInvalidHandle);
}

TEST(Xms, AbsentUntilConfigured) {
  Xms xms;
  EXPECT_FALSE(xms.present());
  EXPECT_EQ(xms.allocate(1).status, kXmsNoDriver);
  xms.configure(781);
  EXPECT_EQ(xms.version(), 0x0300);
  EXPECT_EQ(xms.freeBytes(), 781u * 1024);
}

TEST(Xms, BlocksMovesAndErrors) {
  Xms xms;
  xms.configure(100);
  XmsAllocation a = xms.allocate(60);
  ASSERT_EQ(a.status, kXmsOk);
  EXPECT_EQ(xms.freeKb(), 40);
  // 100 - 60 leaves 40 KB, so 41 is the smallest request that fails.
  EXPECT_EQ(xms.allocate(41).status, kXmsNoMemory);
  std::vector<uint8_t> data(3000);
  std::iota(data.begin(), data.end(), uint8_t{7});
  ASSERT_EQ(xms.write(a.handle, 1000, data), kXmsOk);
  std::vector<uint8_t> back(data.size());
  ASSERT_EQ(xms.read(a.handle, 1000, back), kXmsOk);
  EXPECT_EQ(back, data);
  std::vector<uint8_t> odd(3);
  // Three bytes would fit easily; the odd length alone is the error, since XMS moves an even
  // number of bytes.
  EXPECT_EQ(xms.write(a.handle, 0, odd), kXmsInvalidLength);
  std::vector<uint8_t> two(2);
  // Offset 61439 is the last byte of the block, so a move of two bytes runs over the end and
  // counts as a bad length. Two bytes past the end the offset itself is bad, and the code depends
  // on the direction: the block is the destination of a write and the source of a read.
  EXPECT_EQ(xms.write(a.handle, 60 * 1024 - 1, two), kXmsInvalidLength);
  EXPECT_EQ(xms.write(a.handle, 60 * 1024 + 2, two), kXmsInvalidDestOffset);
  EXPECT_EQ(xms.read(a.handle, 60 * 1024 + 2, two), kXmsInvalidOffset);
  EXPECT_EQ(xms.read(a.handle + 1, 0, two), kXmsInvalidHandle);
  EXPECT_EQ(xms.release(a.handle), kXmsOk);
  EXPECT_EQ(xms.release(a.handle), kXmsInvalidHandle);
  EXPECT_EQ(xms.freeKb(), 100);
  // Blocks of 1 KB keep memory from running out before the handles do. The loop needs the full 100
  // KB back from the release above.
  for (int i = 0; i < kXmsMaxHandles; ++i) ASSERT_EQ(xms.allocate(1).status, kXmsOk) << i;
  EXPECT_EQ(xms.allocate(1).status, kXmsNoHandles);
}

TEST(NetCfg, EmsAndXmsMemoryKeys) {
  dos::WorkstationConfig none = dos::parseNetCfg("LOGIN NAME = DEMO\n", "/ws");
  EXPECT_FALSE(none.emsKb);
  EXPECT_FALSE(none.xmsKb);
  // Keys match in either case and a size may end in K. A bad line leaves the value of an earlier
  // good one in place: 40000 is over the EMS limit, -1 is negative and the last is no number.
  dos::WorkstationConfig c = dos::parseNetCfg(
      "EMS MEMORY = 1024\nxms memory = 2048K\nEMS MEMORY = 40000\nXMS MEMORY = -1\n"
      "XMS MEMORY = zwei\n",
      "/ws");
  EXPECT_EQ(c.emsKb, 1024u);  // the later, bad lines are skipped with a warning
  EXPECT_EQ(c.xmsKb, 2048u);
  ASSERT_EQ(c.warnings.size(), 3u);
  EXPECT_NE(c.warnings[0].find("line 3: bad EMS size"), std::string::npos) << c.warnings[0];
  EXPECT_NE(c.warnings[1].find("line 4: bad XMS size"), std::string::npos) << c.warnings[1];
  // Both limits are themselves valid sizes and bring no warning.
  dos::WorkstationConfig most = dos::parseNetCfg("EMS MEMORY = 32768\nXMS MEMORY = 65535\n", "/");
  EXPECT_EQ(most.emsKb, dos::kEmsMaxKb);
  EXPECT_EQ(most.xmsKb, dos::kXmsMaxKb);
  EXPECT_TRUE(most.warnings.empty());
}

}  // namespace
}  // namespace lx::memory
