/*
 * Exercises strings kept on the heap as a length byte followed by the characters. A global byte
 * counter shows what the calls allocate, and a global limit simulates a full heap. Counts are
 * compared with a value taken at the start, so strings held elsewhere do not matter.
 */
#include "shared/heapstr.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

class HeapStr : public ::testing::Test {
 protected:
  // The limit is global, so it is lifted even when an assertion ends a test early.
  void TearDown() override { SetHeapStrLimit(kNoHeapLimit); }
};

TEST_F(HeapStr, StoresExactlyLengthPlusOne) {
  size_t before = HeapStrBytesInUse();
  THeapStr h = nullptr;
  NewHeapStr("Hallo", h);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HeapStrBytesInUse() - before, 6u);
  EXPECT_EQ(h[0], 5);
  EXPECT_EQ(GetHeapStr(h), "Hallo");
  EXPECT_EQ(HeapStrLen(h), 5u);

  SetHeapStr(h, "Hi");
  EXPECT_EQ(GetHeapStr(h), "Hi");
  // Two characters and the length byte: the old six bytes are released.
  EXPECT_EQ(HeapStrBytesInUse() - before, 3u);
  DisposeHeapStr(h);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(HeapStrBytesInUse(), before);
}

TEST_F(HeapStr, EmptyAndNilAllocateNothing) {
  size_t before = HeapStrBytesInUse();
  THeapStr h = nullptr;
  NewHeapStr("", h);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(HeapStrBytesInUse(), before);
  DisposeHeapStr(h);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(GetHeapStr(nullptr), "");
  EXPECT_EQ(HeapStrLen(nullptr), 0u);
  SetHeapStr(h, "");
  EXPECT_EQ(h, nullptr);
}

TEST_F(HeapStr, FullHeapLeavesNil) {
  SetHeapStrLimit(HeapStrBytesInUse() + 4);
  THeapStr small = nullptr, big = nullptr;
  NewHeapStr("abc", small);  // 4 bytes: fits exactly
  NewHeapStr("x", big);      // nothing left
  EXPECT_EQ(GetHeapStr(small), "abc");
  EXPECT_EQ(big, nullptr);
  DisposeHeapStr(small);
  NewHeapStr("x", big);
  EXPECT_EQ(GetHeapStr(big), "x");
  DisposeHeapStr(big);
}

}  // namespace
}  // namespace lx
