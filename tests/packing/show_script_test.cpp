// The readable show source and the shows built from it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/packing/show_fakes.h"
#include "tools/mkshow/show_script.h"

namespace lx::show::test {
namespace {

// The text row counts columns after the bar: the two spaces fill columns 0 and 1, so L stands in
// column 2 and the umlaut in column 11. The attrs row below lines up with it, with W over columns
// 2 to 8 and s over 9 to 11.
TEST(ShowScript, FramesFromRowsAndKeys) {
  const ParsedScript p = parseShowScript(
      "# two frames\n"
      "frames-per-block 3\n"
      "attr . clear\n"
      "attr W 1F\n"
      "attr s 6E\n"
      "default .\n"
      "frame 250\n"
      "text 2\n"
      "|  Lumarex für\r\n"
      "attrs 2\n"
      "|  WWWWWWWsss\n"
      "frame 0\n");
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.script.framesPerBlock, 3u);
  ASSERT_EQ(p.script.frames.size(), 2u);
  const ShowFrame& f = p.script.frames[0];
  EXPECT_EQ(f.displayMs, 250);
  // A cell is two bytes, character then attribute, so the index is doubled after rows and columns
  // are joined.
  const auto cell = [&](const ShowFrame& fr, unsigned row, unsigned col) {
    return std::make_pair(fr.cells[(row * kColumns + col) * 2],
                          fr.cells[(row * kColumns + col) * 2 + 1]);
  };
  EXPECT_EQ(cell(f, 2, 2), std::make_pair(uint8_t{'L'}, uint8_t{0x1F}));
  // The umlaut takes two bytes in the UTF-8 source but must fill one column, or the attribute keys
  // would slip against the text.
  EXPECT_EQ(cell(f, 2, 11), std::make_pair(uint8_t{0x81}, uint8_t{0x6E}));  // ü in CP437
  EXPECT_EQ(cell(f, 2, 0), std::make_pair(kClearChar, kClearAttr));
  EXPECT_EQ(cell(f, 24, 79), std::make_pair(kClearChar, kClearAttr));
  // The second frame has no rows, so a clear cell here shows that nothing carries over from the
  // frame before.
  EXPECT_EQ(cell(p.script.frames[1], 2, 2), std::make_pair(kClearChar, kClearAttr));
}

TEST(ShowScript, BlankLinesAreEmptyLines) {
  const ParsedScript p = parseShowScript("attr . clear\n   \ndefault .\n\t\r\nframe 10\n \n");
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.script.frames.size(), 1u);
}

TEST(ShowScript, FaultsNameTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"", "line 0: the show has no frame"},
      {"attr . clear\nframe 10\n", "line 2: frame before a default attribute key"},
      {"attr . clear\ndefault .\nframe 10\nattrs\n|.x\n", "line 5: undefined attribute key 'x'"},
      {"attr . clear\ndefault .\nframe 10\ntext 24\n|a\n|b\n", "line 6: more than 25 rows"},
      {"attr . 1G\n", "line 1: attribute must be two hexadecimal digits or clear"},
      {"frames-per-block 17\n", "line 1: frames-per-block must lie between 1 and 16"},
      {"attr . clear\ndefault .\ntext\n", "line 3: rows before the first frame"},
      {"bogus\n", "line 1: unknown or malformed line: bogus"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseShowScript(c.source).error, c.error) << c.source;
  const std::string wide = "attr . clear\ndefault .\nframe 1\ntext\n|" + std::string(81, 'x');
  EXPECT_EQ(parseShowScript(wide).error, "line 5: row longer than 80 columns");
}

// A file that cannot be opened gives an empty vector, which the caller's size check turns into a
// failure.
std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

TEST(BuiltShows, PlayThroughInAboutASecondOrTwo) {
  for (const char* name : {"LXDOS.DMO", "INSTALL.DMO"}) {
    const std::vector<uint8_t> file = readFile(std::string(LX_BIN_DIR) + "/" + name);
    ASSERT_GT(file.size(), kBlocksAt) << name;
    FakeHost host;
    const Screen before = host.display;
    playShow(host, openerOf(file), 0);
    const unsigned frames = loadLe16(file.data() + kFrameCountAt);
    EXPECT_EQ(host.shownAt.size(), frames + 1u) << name;
    // The play time is counted in ticks of about 55 ms, so the two bounds admit 19 to 45 ticks.
    EXPECT_GE(host.now * 55, 1000u) << name;
    EXPECT_LE(host.now * 55, 2500u) << name;
    EXPECT_TRUE(host.display == before) << name;
  }
}

}  // namespace
}  // namespace lx::show::test
