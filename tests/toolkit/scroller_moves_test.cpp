// The scroller's movements in centred and edge mode, at the ends, with wrapping, and over
// lists of 0, 1 and 65535 entries; the mark set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/entry_list_marks.h"
#include "toolkit/scroller.h"

namespace lx {
namespace {

// Checks how a scroller turns keys, line steps and jumps into a bar row and a list offset, and how
// a mark set keeps one bit for each entry. Move sets a start position, sends the keys and returns
// the resulting Pos, which the table of moves compares with a worked one; the stream operator lets
// a failed comparison print both numbers. Rows count from 1 and offsets from 0, so row 10 with top
// 90 is entry 100. A scroller reads the list length through a pointer to the test's count, so that
// variable must outlive it.
struct Pos {
  int row, top;
  bool operator==(const Pos&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pos& p) {
  return os << "(row " << p.row << ", top " << p.top << ")";
}

// Row and TopOffset are set directly, so a case can start in the middle of a list without a way to
// get there. MoveByKey must return true even where nothing moves, such as KEnd on an empty list:
// the result says that the key was a movement key, not that the position changed.
Pos Move(Word count, int page, Byte mode, Pos start, std::vector<Word> keys) {
  TScroller s(&count, page, mode);
  s.Row = start.row;
  s.TopOffset = start.top;
  for (Word k : keys) EXPECT_TRUE(s.MoveByKey(k));
  return {s.Row, s.TopOffset};
}

// With 100 entries and a page of 10 the largest top is 90. A page down from top 75 gives 85 and
// keeps row 3, but from top 80 it would land on 90, so the bar goes to row 10 as with KEnd. The
// 65535 cases use the largest 16-bit count, where the top 65515 is already beyond a signed 16-bit
// number.
TEST(ScrollerMoves, TableOfMoves) {
  struct Case {
    const char* what;
    Word count;
    int page;
    Byte mode;
    Pos start;
    std::vector<Word> keys;
    Pos expected;
  } cases[] = {
      {"end of a short list", 5, 10, 0, {1, 0}, {KEnd}, {5, 0}},
      {"end of a long list", 100, 10, 0, {1, 0}, {KEnd}, {10, 90}},
      {"end of an empty list", 0, 10, 0, {1, 0}, {KEnd}, {1, 0}},
      {"centred: the bar goes to row 6", 100, 10, 0, {1, 0}, {KDn, KDn, KDn, KDn, KDn}, {6, 0}},
      {"centred: then the list scrolls", 100, 10, 0, {6, 0}, {KDn, KDn}, {6, 2}},
      {"centred: near the end the bar moves", 100, 10, 0, {6, 90}, {KDn, KDn}, {8, 90}},
      {"edge: the bar runs to the last row",
       100,
       10,
       1,
       {1, 0},
       {KDn, KDn, KDn, KDn, KDn, KDn, KDn, KDn, KDn},
       {10, 0}},
      {"edge: then the list scrolls", 100, 10, 1, {10, 0}, {KDn}, {10, 1}},
      {"edge: up scrolls at the first row", 100, 10, 1, {1, 5}, {KUp}, {1, 4}},
      {"centred: up scrolls at the margin", 100, 10, 0, {6, 5}, {KUp}, {6, 4}},
      {"up below the margin moves the bar", 100, 10, 0, {9, 5}, {KUp}, {8, 5}},
      {"page down", 100, 10, 0, {3, 0}, {KPgdn}, {3, 10}},
      {"page down while two pages remain", 100, 10, 0, {3, 75}, {KPgdn}, {3, 85}},
      {"page down near the end goes to the end", 100, 10, 0, {3, 80}, {KPgdn}, {10, 90}},
      {"page up", 100, 10, 0, {3, 25}, {KPgUp}, {3, 15}},
      {"page up to the top keeps the row", 100, 10, 0, {8, 5}, {KPgUp}, {8, 0}},
      {"page up on the first page goes home", 100, 10, 0, {8, 0}, {KPgUp}, {1, 0}},
      {"home", 100, 10, 0, {4, 50}, {KHome}, {1, 0}},
      {"down at the last entry stays", 3, 10, 0, {3, 0}, {KDn}, {3, 0}},
      {"up at the first entry stays", 3, 10, 0, {1, 0}, {KUp}, {1, 0}},
      {"one entry", 1, 10, 0, {1, 0}, {KDn, KPgdn, KEnd, KPgUp, KUp}, {1, 0}},
      {"empty list", 0, 10, 0, {1, 0}, {KDn, KPgdn, KEnd, KPgUp, KUp, KHome}, {1, 0}},
      {"65535 entries: end", 65535, 20, 0, {1, 0}, {KEnd}, {20, 65515}},
      {"65535 entries: down at the end", 65535, 20, 0, {20, 65515}, {KDn, KPgdn}, {20, 65515}},
      {"65535 entries: page up from the end", 65535, 20, 0, {20, 65515}, {KPgUp}, {20, 65495}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Move(c.count, c.page, c.mode, c.start, c.keys), c.expected) << c.what;
}

TEST(ScrollerMoves, OtherKeysAreNoMoves) {
  Word count = 10;
  TScroller s(&count, 5);
  EXPECT_FALSE(s.MoveByKey(KRet));
  EXPECT_FALSE(s.MoveByKey(KLeft));
}

TEST(ScrollerMoves, WrapAndReport) {
  Word count = 30;
  TScroller s(&count, 10);
  s.ScrollFlags = sf_Wrap | sf_ReportWrap;
  s.LineUp();
  EXPECT_EQ(s.Current(), 30);
  EXPECT_TRUE(s.Wrapped);
  // Cleared by hand, or the check after LineDown would pass on the value left by LineUp.
  s.Wrapped = false;
  s.LineDown();
  EXPECT_EQ(s.Current(), 1);
  EXPECT_TRUE(s.Wrapped);
  s.ScrollFlags = sf_Wrap;
  s.Wrapped = false;
  s.LineUp();
  EXPECT_FALSE(s.Wrapped) << "reported only with sf_ReportWrap";
}

TEST(ScrollerMoves, GoToEveryIndexOfAlargeList) {
  Word count = 16000;
  for (Byte mode : {Byte{0}, Byte{1}}) {
    TScroller s(&count, 17, mode);
    for (int target : {1, 2, 9, 10, 500, 15990, 16000, 7, 16000, 1}) {
      s.GoTo(target);
      EXPECT_EQ(s.Current(), target);
      EXPECT_GE(s.Row, 1);
      EXPECT_LE(s.Row, s.PageSize);
      // The page must not reach past the list: with 16000 entries and 17 rows the top is at most
      // 15983, so entry 16000 has to stand on row 17.
      EXPECT_LE(s.TopOffset + s.PageSize, std::max<int>(count, s.PageSize));
    }
  }
  TScroller t(&count, 10);
  t.GoTo(99999);
  EXPECT_EQ(t.Current(), 16000);
  t.GoTo(-5);
  EXPECT_EQ(t.Current(), 1);
}

// Shrinking count alone does not move the scroller; Clamp brings it back into range. Entry 95 of
// 100 becomes entry 4 of 4 with top 0, and an empty list still reports position 1, so a caller
// must look at the count before using it as an index.
TEST(ScrollerMoves, ClampAfterTheListShrank) {
  Word count = 100;
  TScroller s(&count, 10);
  s.GoTo(95);
  count = 4;
  s.Clamp();
  EXPECT_EQ(s.Current(), 4);
  EXPECT_EQ(s.TopOffset, 0);
  count = 0;
  s.Clamp();
  EXPECT_EQ(s.Current(), 1);
}

TEST(ScrollerMoves, SetPageSizeSetsTheMargins) {
  Word count = 50;
  TScroller centred(&count, 10, 0);
  EXPECT_EQ(centred.LowMargin, 6);
  EXPECT_EQ(centred.HighMargin, 6);
  TScroller edge(&count, 10, 1);
  EXPECT_EQ(edge.LowMargin, 10);
  EXPECT_EQ(edge.HighMargin, 1);
  TScroller zero(&count, 0, 0);
  EXPECT_EQ(zero.PageSize, 1);
}

// Indexes start at 1 and 20 bits round up to 3 bytes. MSwap takes the mark from entry 9 and
// MNoChange leaves entry 1 alone, which brings the count from 3 to 2.
TEST(ScrollerMarks, BitsCountVisitCopy) {
  TMarkSet m(20);
  EXPECT_EQ(m.ByteCount(), 3u);
  m.Set(1, true);
  m.Set(9, true);
  m.Toggle(20);
  m.Set(0, true);   // outside: ignored
  m.Set(21, true);  // outside: ignored
  EXPECT_TRUE(m.Test(1));
  EXPECT_FALSE(m.Test(21));
  EXPECT_EQ(m.Count(), 3);
  std::vector<int> seen;
  m.ForEachMarked([&](int i) { seen.push_back(i); });
  EXPECT_EQ(seen, (std::vector<int>{1, 9, 20}));
  m.Apply(9, SetMarkeType::MSwap);
  m.Apply(1, SetMarkeType::MNoChange);
  EXPECT_EQ(m.Count(), 2);

  TMarkSet big(64);
  big.SetAll();
  EXPECT_EQ(big.Count(), 64);
  TMarkSet small(5);
  small.CopyFrom(big);  // one byte: entries 1 ... 8 of which 5 exist
  EXPECT_EQ(small.Count(), 5) << "never more than n";
  small.ClearAll();
  EXPECT_EQ(small.Count(), 0);
}

}  // namespace
}  // namespace lx
