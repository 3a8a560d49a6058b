// The faxpic program as a process: command line, names, messages, console output, and
// pages of every kind converted to valid pictures.
#include <gtest/gtest.h>

#include <random>

#include "fax_testkit.h"
#include "faxpic/page_converter.h"
#include "shared/cp437.h"

namespace lx::faxpic {
namespace {

using namespace testkit;

// Comes first in the output whether the run succeeds or fails, so comparisons of the whole output
// start with it.
const std::string kBanner = "FAXPIC v1.00b\r\n(c) 1995 Lumarex\r\n\r\n";

// The output as the program wrote it in CP437 (a pipe receives UTF-8).
std::string text(const Bytes& b) {
  // In CP437 each special character is one byte: \xAF and \xAE are the angle quotes, \xFA is the
  // filler dot.
  return utf8ToCp437(std::string(b.begin(), b.end()));
}

// These checks don't stop the test, and after an error the picture holds only the lines read so
// far, so callers check the number of lines before they index.
PcxPicture readValidPcx(const std::filesystem::path& p) {
  std::string error;
  PcxPicture pic = readPcx(readFile(p), error);
  EXPECT_EQ(error, "") << p;
  // maxY is the number of the last line counted from 0, hence one less than the count.
  EXPECT_EQ(pic.maxY + size_t{1}, pic.lines.size()) << p;
  return pic;
}

TEST(FaxpicProgram, WithoutParametersShowsTheSyntax) {
  FaxpicRun faxpic;
  FaxpicRun::Result r = faxpic.run({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(text(r.output), kBanner + "Syntax: FAXPIC Quelldatei [.ext] [Zieldatei [.ext]]\r\n");
}

TEST(FaxpicProgram, MissingSourceCreatesNoTarget) {
  FaxpicRun faxpic;
  FaxpicRun::Result r = faxpic.run({"seite"});
  EXPECT_EQ(r.exitCode, 1);
  // The message names the target although the source is what is missing. The name typed in lower
  // case comes back in capitals with the default extension.
  EXPECT_EQ(text(r.output), kBanner + "Zieldatei \xAFSEITE.PCX\xAE kann nicht angelegt werden\r\n");
  // Looks at the raw bytes too, since the comparison above would not show that a pipe receives
  // UTF-8.
  EXPECT_NE(std::string(r.output.begin(), r.output.end()).find("\u00BBSEITE.PCX\u00AB"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(faxpic.directory() / "SEITE.PCX"));
}

TEST(FaxpicProgram, TargetThatCannotBeCreatedIsReported) {
  FaxpicRun faxpic;
  writeFile(faxpic.directory() / "FAX.001", pageFile({}));
  // A directory under the target's name blocks its creation, while the source is present and
  // readable.
  std::filesystem::create_directory(faxpic.directory() / "FAX.PCX");
  FaxpicRun::Result r = faxpic.run({"FAX"});
  EXPECT_EQ(r.exitCode, 1);
  // The literal is split after \xAF because a hex escape takes in all hex digits that follow, and
  // the F and A of FAX are such digits.
  EXPECT_EQ(text(r.output), kBanner +
                                "Zieldatei \xAF"
                                "FAX.PCX\xAE kann nicht angelegt werden\r\n");
}

TEST(FaxpicProgram, TargetNamingTheSourceLeavesTheSourceAlone) {
  // Two ways to hit the source: a source with extension .PCX whose default target has the same
  // name, and a target that spells the same file with a leading ".\".
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"SEITE.PCX"}, {"fax", ".\\FAX.001"}}) {
    FaxpicRun faxpic;
    // The page holds a real line, so a source that was emptied or rewritten would differ in the
    // comparisons below.
    Bytes page = pageFile(bitBytes(kEolBits + runBits(MhColour::White, 1728) + kEolBits));
    writeFile(faxpic.directory() / "SEITE.PCX", page);
    writeFile(faxpic.directory() / "FAX.001", page);
    FaxpicRun::Result r = faxpic.run(args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_NE(text(r.output).find("kann nicht angelegt werden"), std::string::npos);
    EXPECT_EQ(readFile(faxpic.directory() / "SEITE.PCX"), page);
    EXPECT_EQ(readFile(faxpic.directory() / "FAX.001"), page);
  }
}

TEST(FaxpicProgram, FailedWritesAreReportedNotTakenForSuccess) {
  FaxpicRun faxpic;
  writeFile(faxpic.directory() / "FAX.001", pageFile(Bytes(20000, 0x5A)));
  // The limit applies to the child alone, so the source of 20128 bytes is written in full.
  // Creating the target still works; the failure comes while writing the picture.
  FaxpicRun::Result r = faxpic.runWithFileLimit({"FAX"}, 8192);
  EXPECT_EQ(r.exitCode, 1);
  std::string out = text(r.output);
  // The line break in front belongs to the match: the message must start on a line of its own.
  EXPECT_NE(out.find("\r\nZieldatei \xAF"
                     "FAX.PCX\xAE kann nicht geschrieben werden\r\n"),
            std::string::npos)
      << out;
}

TEST(FaxpicProgram, NamesTakeTheirDefaultExtensions) {
  // `args` are DOS names as typed; `source` and `target` are the host paths expected for them, in
  // capitals and with forward slashes.
  struct Case {
    std::vector<std::string> args;
    const char* source;
    const char* target;
  };
  const Case cases[] = {
      {{"fax"}, "FAX.001", "FAX.PCX"},
      {{"FAX.002"}, "FAX.002", "FAX.PCX"},
      {{"FAX.002", "bild"}, "FAX.002", "BILD.PCX"},
      {{"FAX", "BILD.XYZ"}, "FAX.001", "BILD.XYZ"},
      {{"SUB\\FAX"}, "SUB/FAX.001", "SUB/FAX.PCX"},
      // Only a dot in the file name itself counts, not one in a directory.
      {{"SUB.DIR\\FAX"}, "SUB.DIR/FAX.001", "SUB.DIR/FAX.PCX"},
      {{"SUB.DIR\\FAX.7"}, "SUB.DIR/FAX.7", "SUB.DIR/FAX.PCX"},
  };
  for (const Case& c : cases) {
    // A workstation for each case, so a target left by one case cannot satisfy the next.
    FaxpicRun faxpic;
    std::filesystem::create_directory(faxpic.directory() / "SUB");
    std::filesystem::create_directory(faxpic.directory() / "SUB.DIR");
    // A header without data is enough, as the program converts it with exit code 0.
    writeFile(faxpic.directory() / c.source, pageFile({}));
    FaxpicRun::Result r = faxpic.run(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args[0];
    EXPECT_TRUE(std::filesystem::exists(faxpic.directory() / c.target)) << c.target;
  }
}

TEST(FaxpicProgram, EmptyPageGivesOneLineAndCleanRedirectedOutput) {
  // A bare header, no bytes at all and a file shorter than the header all count as an empty page.
  for (const Bytes& file : {pageFile({}), Bytes{}, Bytes(50, 0)}) {
    FaxpicRun faxpic;
    writeFile(faxpic.directory() / "FAX.001", file);
    FaxpicRun::Result r = faxpic.run({"FAX"});
    EXPECT_EQ(r.exitCode, 0);
    // The end-of-file line is not good and its read past the end counts as well.
    EXPECT_EQ(text(r.output), kBanner + "Errors\xFA: 2\r\nLine\xFA\xFA\xFA: 1\r\n");
    PcxPicture pic = readValidPcx(faxpic.directory() / "FAX.PCX");
    EXPECT_EQ(pic.maxY, 0);
    ASSERT_EQ(pic.lines.size(), 1u);
    EXPECT_EQ(pic.lines[0], whiteLine());
  }
}

TEST(FaxpicProgram, ConsoleShowsTheCountersInPlace) {
  FaxpicRun faxpic;
  // Three EOLs are 36 bits, so the data is 5 bytes with 4 fill bits at the end.
  writeFile(faxpic.directory() / "FAX.001", pageFile(bitBytes(kEolBits + kEolBits + kEolBits)));
  FaxpicRun::Result r = faxpic.run({"FAX"}, true);
  EXPECT_EQ(r.exitCode, 0);
  std::string out(r.output.begin(), r.output.end());
  // UTF-8 on the terminal: the filler dot is U+00B7.
  EXPECT_NE(out.find("Errors\u00B7: \r\nLine\u00B7\u00B7\u00B7: "), std::string::npos) << out;
  EXPECT_NE(out.find("\x1B[A\r\x1B[9C1\r\n\r\x1B[9C1"), std::string::npos) << out;
  // The third line reads past the end: one error for that, one for the line.
  EXPECT_NE(out.find("\x1B[A\r\x1B[9C4\r\n\r\x1B[9C3\r\n"), std::string::npos) << out;
}

// The program writes the same picture as the converter that the netpbm tests check
// against the bitmaps; both bitmaps and the program's lines are compared here too.
TEST(FaxpicProgram, NetpbmPagesRoundTripThroughTheProgram) {
  if (!haveTool("pbmtog3")) GTEST_SKIP() << "pbmtog3 is not installed";
  const Bitmap pages[] = {
      textPage("Faxpic\nSeite 2"), whitePage(3), blackPage(3), stripesPage(5), noisePage(25, 4),
      rightEdgePage(30, 5)};
  for (const Bitmap& page : pages) {
    // An empty page here means that pbmtext is not available or failed.
    ASSERT_FALSE(page.empty());
    // If pbmtog3 fails there is no data, and the check of the line count below then fails.
    Bytes mh = pbmtog3(page).value_or(Bytes{});
    FaxpicRun faxpic;
    writeFile(faxpic.directory() / "PAGE.001", pageFile(mh));
    FaxpicRun::Result r = faxpic.run({"page"});
    ASSERT_EQ(r.exitCode, 0);
    Bytes pcx = readFile(faxpic.directory() / "PAGE.PCX");
    // Compares byte for byte, so header and run lengths must agree as well as the pixels.
    EXPECT_EQ(pcx, convertPageToPcx(mh, MhSearch::Linear));
    PcxPicture pic = readValidPcx(faxpic.directory() / "PAGE.PCX");
    // The data opens with an EOL, which gives one line ahead of the page; the page therefore
    // starts at index 1. Needing more lines than the page has also keeps the range below inside
    // the picture.
    ASSERT_GT(pic.lines.size(), page.size());
    EXPECT_TRUE(Bitmap(pic.lines.begin() + 1,
                       pic.lines.begin() + 1 + static_cast<long>(page.size())) == page);
  }
}

// Damaged pages: each still becomes a valid picture, every line 216 bytes.
TEST(FaxpicProgram, DamagedPagesBecomeValidPictures) {
  std::mt19937 rng(9);
  // Without pbmtog3 a single EOL stands in, so this test runs there too; the page is then 130
  // bytes long.
  Bytes page = pageFile(pbmtog3(rightEdgePage(12, 6)).value_or(bitBytes(kEolBits)));
  std::vector<Bytes> inputs;
  // Cuts leave one or two data bytes, a third, a half, or all but the last byte. With the 130-byte
  // page the third and the half end inside the header.
  for (size_t cut : {size_t{129}, size_t{130}, page.size() / 3, page.size() / 2, page.size() - 1})
    inputs.push_back(
        Bytes(page.begin(), page.begin() + static_cast<long>(std::min(cut, page.size()))));
  Bytes random = pageFile({});
  for (int i = 0; i < 6000; ++i) random.push_back(static_cast<uint8_t>(rng()));
  inputs.push_back(random);
  // 0x5A repeated has at most two 0 bits in a row, while an EOL needs eleven before its 1.
  inputs.push_back(pageFile(Bytes(3000, 0x5A)));  // never an EOL
  inputs.push_back(pageFile(Bytes(2000, 0x00)));  // only fill
  // Eleven 0 bits and a 1 form an EOL; the bits after it contain no second one.
  inputs.push_back(pageFile({0x00, 0x11, 0x01, 0x00}));
  for (const Bytes& input : inputs) {
    FaxpicRun faxpic;
    writeFile(faxpic.directory() / "FAX.001", input);
    FaxpicRun::Result r = faxpic.run({"FAX"});
    // Damage in the data is no failure of the program: it still ends with 0.
    EXPECT_EQ(r.exitCode, 0) << input.size();
    readValidPcx(faxpic.directory() / "FAX.PCX");
  }
}

}  // namespace
}  // namespace lx::faxpic
