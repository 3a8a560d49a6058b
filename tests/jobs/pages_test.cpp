// Fax pages: text set in the server's font, MH page files that netpbm's g3topbm reads
// back to the same bitmap, and the printer filters' PDF (through poppler) and PCX.
#include <gtest/gtest.h>

#include "faxpic/mh_decoder.h"
#include "server/jobs/page_file.h"
#include "server/jobs/print_filters.h"
#include "shared/cp437.h"
#include "test_support.h"

namespace lx::jobs {
namespace {

using namespace lx::literals;
using test::TempDir;

// A cleared bit is black, so the black dots of a byte are 8 minus its set bits: 0xFF gives 0 and
// 0x0F gives 4.
int blackPixels(const PageBitmap& page) {
  int count = 0;
  for (const auto& line : page)
    for (uint8_t b : line) count += 8 - __builtin_popcount(b);
  return count;
}

TEST(FaxFont, EveryLetterAndLineCharacterHasItsGlyph) {
  const PsfFont& font = test::serverFont();
  EXPECT_EQ(font.height(), 16);
  // Every character of the upper half is there; only control symbols may be missing.
  for (uint8_t c : font.missing()) EXPECT_TRUE(c < 0x20 || c == 0x7F) << int(c);
  // After the conversion each letter is one byte, so the loop below goes letter by letter; in
  // UTF-8 each would take two.
  std::string umlauts("äöüÄÖÜß"_cp);
  // glyph() returns a pointer into the font, so this compares places and not shapes: a letter that
  // fell back to the question mark would give the same address.
  for (char c : umlauts) EXPECT_NE(font.glyph(static_cast<uint8_t>(c)), font.glyph('?')) << int(c);
  // Here the 16 rows are copied and compared by content, since two different addresses could still
  // hold the same picture.
  EXPECT_NE(std::vector<uint8_t>(font.glyph(0xC4), font.glyph(0xC4) + 16),
            std::vector<uint8_t>(font.glyph(0xCD), font.glyph(0xCD) + 16));  // ─ and ═
}

TEST(FaxFont, MissingOrBrokenFontIsAClearError) {
  std::string error;
  EXPECT_FALSE(PsfFont::load("no-such-font.psf.gz", error));
  EXPECT_NE(error.find("not found"), std::string::npos);
  // Too short even for the four header bytes. The next input has the full length but zeros in
  // place of the PSF1 mark 0x36 0x04.
  EXPECT_FALSE(PsfFont::parse({0x36, 0x04, 0x00}, error));
  EXPECT_FALSE(PsfFont::parse(std::vector<uint8_t>(4 + 256 * 16, 0), error));
  // A valid PSF1 header for 256 glyphs of 16 rows, 4 + 4096 bytes, with mode 0, meaning no Unicode
  // table. Without that table glyphs could not be assigned to characters, so the font is refused
  // and the message must say why.
  std::vector<uint8_t> noTable = {0x36, 0x04, 0x00, 16};
  noTable.resize(4 + 256 * 16);
  EXPECT_FALSE(PsfFont::parse(noTable, error));
  EXPECT_NE(error.find("Unicode"), std::string::npos);
}

// A cell is 16 dots wide because the 8-dot glyph is doubled, so 104 columns take 1664 of the 1728
// dots in a line and leave 64 for the margins.
TEST(TextPages, LayoutOfRowsColumnsTabsAndPageBreaks) {
  TextRenderer renderer(test::serverFont());
  EXPECT_EQ(kColumns, 104);
  EXPECT_EQ(renderer.rowsPerPage(), 65);
  EXPECT_TRUE(renderer.render({}).empty());
  auto pages = renderer.render({"A"});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].size(), static_cast<size_t>(kPageLines));
  // The glyph of "A" doubled across sits in the first cell and nowhere else.
  const uint8_t* glyph = test::serverFont().glyph('A');
  // Set bits are ink in the font but white on the page. Each ink dot is drawn twice across, hence
  // 2 * ink black dots for one letter.
  int ink = 0;
  for (int y = 0; y < 16; ++y) ink += __builtin_popcount(glyph[y]);
  EXPECT_EQ(blackPixels(pages[0]), 2 * ink);
  // The doubled glyph fills two bytes per line. Joined with "and", they give 0xFF only if both are
  // white, so any other value proves ink in row 5 of the letter.
  EXPECT_NE(
      pages[0][kTopMargin + 5][kLeftMargin / 8] & pages[0][kTopMargin + 5][kLeftMargin / 8 + 1],
      0xFF)
      << "the cell is inked";
  // One line more than the 65 rows of a page starts a second one; a form feed does so at any row.
  EXPECT_EQ(renderer.render(std::vector<std::string>(66, "x")).size(), 2u);
  EXPECT_EQ(renderer.render({"eins\fzwei"}).size(), 2u);
  // A tab moves the letter but leaves no ink of its own.
  EXPECT_EQ(blackPixels(renderer.render({"\tA"})[0]), 2 * ink);
  // A row of 200 characters wraps after 104 onto the next row: one page, two rows.
  auto wrapped = renderer.render({std::string(200, 'A')});
  // Counts all 200 letters, 104 in the first row and 96 in the second, so nothing was cut at the
  // margin.
  EXPECT_EQ(blackPixels(wrapped[0]), 200 * 2 * ink);
  // Rows of exactly 104 characters must not wrap. If each left an empty row behind, 65 lines would
  // need 130 rows and two pages.
  EXPECT_EQ(renderer.render(std::vector<std::string>(65, std::string(104, 'x'))).size(), 1u);
}

class PageFiles : public ::testing::Test {
 protected:
  // The text mixes umlauts, line characters, a tab and a row of 110 that wraps into 104 and 6, so
  // the coder meets long and short runs. It must still fit one page, because the tests use only
  // the first.
  void SetUp() override {
    TextRenderer renderer(test::serverFont());
    pages_ = renderer.render({std::string("Größe: 1.728 Punkte ┌──┐ ║ ╔═╗"_cp),
                              "The quick brown fox jumps over the lazy dog.", "\tTab",
                              std::string(110, '#')});
    ASSERT_EQ(pages_.size(), 1u);
    fax_ = dir_.path() / "FX000001";
    ASSERT_TRUE(writePages(fax_, pages_, "+49 711 4711", 1700000000));
  }
  TempDir dir_;
  const PageBitmap& page() const { return pages_[0]; }
  std::vector<PageBitmap> pages_;
  std::filesystem::path fax_;
};

TEST_F(PageFiles, HeaderAndG3topbmGiveTheRenderedBitmap) {
  auto bytes = test::readBytes(pagePath(fax_, 1));
  ASSERT_GT(bytes.size(), kPageHeaderSize);
  // The number is stored with its low byte first, so it is put together by hand and does not
  // depend on the byte order of the machine.
  EXPECT_EQ(bytes[6] | bytes[7] << 8, 100);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "LXFP");
  // readPage() takes off the header and gives the bare MH data that g3topbm can read.
  auto data = readPage(pagePath(fax_, 1));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->lines, kPageLines);
  std::filesystem::path g3 = dir_.path() / "page.g3", pbm = dir_.path() / "page.pbm";
  test::writeBytes(g3, std::string(data->mh.begin(), data->mh.end()));
  ASSERT_TRUE(test::runCommand("g3topbm " + g3.string() + " > " + pbm.string() + " 2>/dev/null"));
  auto decoded = test::readPbm(pbm);
  ASSERT_TRUE(decoded);
  // Compared first, so a missing or extra line shows up as a number instead of a plain mismatch.
  ASSERT_EQ(decoded->size(), page().size());
  EXPECT_TRUE(*decoded == page());
  EXPECT_EQ(existingPages(fax_).size(), 1u);
}

// g3topbm above stands for other programs; this is the project's own decoder, which has to agree
// with the encoder on the same data.
TEST_F(PageFiles, FaxpicDecoderReadsEveryLineWithoutError) {
  auto data = readPage(pagePath(fax_, 1));
  ASSERT_TRUE(data);
  faxpic::MhMemorySource source(data->mh);
  faxpic::MhDecoder decoder(source);
  faxpic::MhLine picture;
  std::vector<faxpic::MhLine> lines;
  // The decoder does not tell where the picture ends, so all lines are collected, including the
  // white ones from the end-of-line codes.
  while (!decoder.atEnd()) {
    decoder.decodeLine();
    decoder.pictureLine(picture);
    lines.push_back(picture);
  }
  // The leading end-of-line code and the five further ones of the end give white lines.
  ASSERT_GE(lines.size(), page().size() + 1);
  // Starts at the second decoded line, because the leading end-of-line code gives a white line
  // ahead of the picture.
  EXPECT_TRUE(std::equal(page().begin(), page().end(), lines.begin() + 1));
  EXPECT_EQ(decoder.badCodes(), 0u);
}

TEST_F(PageFiles, PdfFilterRendersToTheFaxBitmap) {
  // The directory PRINT does not exist yet, so the filter has to create it.
  FilterResult r = runFilter(FilterKind::Pdf, fax_, dir_.path() / "PRINT", "S00001");
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].filename(), "S00001.PDF");
  auto pdf = test::readBytes(r.files[0]);
  auto data = readPage(pagePath(fax_, 1));
  // The MH data stands in the PDF unchanged.
  EXPECT_NE(std::search(pdf.begin(), pdf.end(), data->mh.begin(), data->mh.end()), pdf.end());
  std::filesystem::path out = dir_.path() / "render";
  // Drawn four times larger, where poppler replicates image pixels without smoothing.
  ASSERT_TRUE(test::runCommand("pdftoppm -mono -rx 864 -ry 432 " + r.files[0].string() + " " +
                               out.string() + " 2>/dev/null"));
  std::filesystem::path pbm;
  // pdftoppm adds a page number to the name it is given, so the result is looked up by its
  // extension; no other .pbm lies in this test's directory.
  for (const auto& item : std::filesystem::directory_iterator(dir_.path()))
    if (item.path().extension() == ".pbm") pbm = item.path();
  auto rendered = test::readPbm(pbm, 4);
  ASSERT_TRUE(rendered);
  ASSERT_GE(rendered->size(), page().size());
  // The sheet may be longer than the fax, so only the fax's own lines are compared.
  EXPECT_TRUE(std::equal(page().begin(), page().end(), rendered->begin()));
}

TEST_F(PageFiles, PcxFilterWritesOnePicturePerPage) {
  FilterResult r = runFilter(FilterKind::Pcx, fax_, dir_.path() / "PRINT", "E00002");
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.files.size(), 1u);
  // The page number is appended in two digits, so E00002 and page 1 give E0000201.
  EXPECT_EQ(r.files[0].filename(), "E0000201.PCX");
  auto pcx = test::readBytes(r.files[0]);
  // A PCX file starts with a header of 128 bytes; a longer file means that picture data follows.
  ASSERT_GT(pcx.size(), 128u);
  EXPECT_EQ(pcx[0], 10);
  // Bytes per line, low byte first: 1728 dots / 8 = 216.
  EXPECT_EQ(pcx[66] | pcx[67] << 8, 216);
  // A fax without page files gives an error text and not an empty document.
  FilterResult none = runFilter(FilterKind::Pdf, dir_.path() / "FX999999", dir_.path(), "X");
  EXPECT_FALSE(none.error.empty());
}

}  // namespace
}  // namespace lx::jobs
