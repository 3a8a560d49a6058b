// Pages made by netpbm's pbmtog3 decode to the bitmaps they were made from.
#include <gtest/gtest.h>

#include <ostream>

#include "fax_testkit.h"
#include "faxpic/page_converter.h"

namespace lx::faxpic {
namespace {

using namespace testkit;

// pbmtog3 ends every line with an EOL and the page with six more.
constexpr int kPageEndEols = 7;

// The page comes from a function that SetUp calls, so listing the pages builds none of them, and
// neither does a skipped test.
struct NamedPage {
  const char* name;
  Bitmap (*make)();
};

// googletest finds this function through the argument's namespace and prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const NamedPage& page, std::ostream* os) {
  *os << page.name;
}

const NamedPage kPages[] = {
    {"text", [] { return textPage("Lumarex Faxseite 1\nAbc 0123456789 ~!@#$%^&*()\nEnde"); }},
    {"white", [] { return whitePage(40); }},
    {"black", [] { return blackPage(20); }},
    {"stripes", [] { return stripesPage(30); }},
    {"noise", [] { return noisePage(60, 1); }},
    {"right_edge", [] { return rightEdgePage(90, 2); }},
};

class NetpbmPage : public testing::TestWithParam<NamedPage> {
 protected:
  // A skip or a failed assertion in here keeps the test body from running, so the bodies can rely
  // on both members being filled.
  void SetUp() override {
    if (!haveTool("pbmtog3")) GTEST_SKIP() << "pbmtog3 is not installed";
    bitmap_ = GetParam().make();
    ASSERT_FALSE(bitmap_.empty());
    std::optional<Bytes> mh = pbmtog3(bitmap_);
    ASSERT_TRUE(mh);
    mh_ = *mh;
  }

  Bitmap bitmap_;
  Bytes mh_;
};

TEST_P(NetpbmPage, DecodesToItsBitmapWithTheWindowsWhiteLines) {
  DecodeTrace t = decodeAll(mh_, MhSearch::Linear);
  EXPECT_TRUE(t == decodeAll(mh_, MhSearch::Table)) << "lookup and linear search differ";
  size_t tail = whiteLinesAfterPage(mh_, kPageEndEols);
  // One white line comes before the page and `tail` white lines after it: the 40 lines of the
  // white page give 41 + tail, and bitmap line y is decoded line y + 1.
  ASSERT_EQ(t.lines.size(), 1 + bitmap_.size() + tail);
  EXPECT_EQ(t.lines.front(), whiteLine());
  for (size_t y = 0; y < bitmap_.size(); ++y) {
    ASSERT_TRUE(t.good[y + 1]) << "line " << y;
    ASSERT_EQ(t.lines[y + 1], bitmap_[y]) << "line " << y;
  }
  for (size_t y = 1 + bitmap_.size(); y < t.lines.size(); ++y) EXPECT_EQ(t.lines[y], whiteLine());
  EXPECT_EQ(t.badCodes, 0u);
  EXPECT_EQ(t.lineErrors, 1 + tail + 1) << "white lines and the read past the end";
}

TEST_P(NetpbmPage, ConvertsToAPcxOfTheSameLines) {
  Bytes pcx = convertPageToPcx(mh_, MhSearch::Linear);
  EXPECT_EQ(pcx, convertPageToPcx(mh_, MhSearch::Table));
  std::string error;
  PcxPicture pic = readPcx(pcx, error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(pic.lines.size(), 1 + bitmap_.size() + whiteLinesAfterPage(mh_, kPageEndEols));
  // Maximum Y is the index of the last line, one below the line count.
  EXPECT_EQ(pic.maxY, pic.lines.size() - 1);
  // The opening white line and the tail are left out of the comparison.
  EXPECT_TRUE(Bitmap(pic.lines.begin() + 1,
                     pic.lines.begin() + 1 + static_cast<long>(bitmap_.size())) == bitmap_);
}

// googletest takes only letters, digits and underscores in these names and needs them unique,
// which binds the names in kPages.
INSTANTIATE_TEST_SUITE_P(Pages, NetpbmPage, testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lx::faxpic
