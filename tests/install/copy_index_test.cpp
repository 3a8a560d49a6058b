// Index file lines, copy decisions and the names of the copy runs.
#include <gtest/gtest.h>

#include <string>

#include "install/copy_decision.h"
#include "install/copy_names.h"
#include "install/index_files.h"
#include "shared/cp437.h"

namespace lx::install {
namespace {

using namespace lx::literals;

// One index line with the fields expected from it. With withTarget false the second column already
// holds the mode and attributes, and target stays empty.
struct EntryCase {
  std::string line;
  bool withTarget;
  std::string source;
  std::string target;
  Byte mode;
  Byte attributes;
};

TEST(CopyIndexTest, EntryLinesParseSourceTargetModeAndAttributes) {
  const EntryCase cases[] = {
      {"LUMAREX.NL_ LUMAREX\\CODE\\LUMAREX.NLM ?R", true, "LUMAREX.NL_",
       "LUMAREX\\CODE\\LUMAREX.NLM", kModeAsk, kAttrReadOnly},
      {"   \\code\\lx.ex_    LUMAREX\\x.exe   !", true, "\\CODE\\LX.EX_", "LUMAREX\\x.exe",
       kModeAlways, 0},
      // umlauts are upper-cased in the source name, the target stays as written
      {"m\x84rz.t\x94n Dir\\m\x84rz.t\x81t +", true, "M\x8ERZ.T\x99N", "Dir\\m\x84rz.t\x81t",
       kModeAppend, 0},
      // the copy mode is taken first: R is the mode, A the archive bit
      {"A.DAT T\\A.DAT RA", true, "A.DAT", "T\\A.DAT", kModeReplaceOld, kAttrArchive},
      // A alone is no copy mode
      {"A.DAT T\\A.DAT A", true, "A.DAT", "T\\A.DAT", kModeNone, kAttrArchive},
      {"A.DAT T\\A.DAT &RHSA", true, "A.DAT", "T\\A.DAT", kModeOverwrite,
       kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive},
      {"A.DAT T\\A.DAT N", true, "A.DAT", "T\\A.DAT", kModeNew, 0},
      {"A.DAT T\\A.DAT OH", true, "A.DAT", "T\\A.DAT", kModeVersion, kAttrHidden},
      {"A.DAT T\\A.DAT", true, "A.DAT", "T\\A.DAT", kModeNone, 0},
      // lower-case letters are neither modes nor attributes
      {"A.DAT T\\A.DAT ra", true, "A.DAT", "T\\A.DAT", kModeNone, 0},
      // INDEX.DSK lines have no target column
      {"  TLD.NLM !R", false, "TLD.NLM", "", kModeAlways, kAttrReadOnly},
      {"\\msg\\tld.[l] &", false, "\\MSG\\TLD.[L]", "", kModeOverwrite, 0},
      {"TLD.CFG", false, "TLD.CFG", "", kModeNone, 0},
  };
  // The trace names the line, since all cases fail at the same statements. The ASSERT keeps an
  // unparsed line from being dereferenced.
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.line);
    auto e = ParseIndexEntry(c.line, c.withTarget);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(std::string_view(e->source), c.source);
    EXPECT_EQ(std::string_view(e->target), c.target);
    EXPECT_EQ(e->copyMode, c.mode);
    EXPECT_EQ(e->attributes, c.attributes);
  }
  // A line without a source is no entry, whether it is empty or just blanks. The caller can
  // therefore pass over blank lines between entries.
  EXPECT_FALSE(ParseIndexEntry("", true).has_value());
  EXPECT_FALSE(ParseIndexEntry("      ", false).has_value());
}

TEST(CopyIndexTest, HeaderGivesDiskPassesAndTotal) {
  // The first line gives the disk number and the passes, the second the total in kilobytes: 850
  // becomes 870400 bytes. Extra blanks do not matter.
  IndexHeader h = ParseIndexHeader("  1   2", "850");
  EXPECT_EQ(h.diskNumber, 1);
  EXPECT_EQ(h.passes, 2);
  EXPECT_EQ(h.totalBytes, 850u * 1024);
  // Text that is no number, or is absent, counts as 0 instead of failing.
  h = ParseIndexHeader("x", "");
  EXPECT_EQ(h.diskNumber, 0);
  EXPECT_EQ(h.passes, 0);
  EXPECT_EQ(h.totalBytes, 0u);
  // 99999999 * 1024 is far above 32 bits; the total stops at the largest value instead of wrapping
  // round to a small one.
  EXPECT_EQ(ParseIndexHeader("1 1", "99999999").totalBytes, 0xFFFFFFFFu);
}

TEST(CopyIndexTest, LinesEndAtCrLfAndCtrlZAndAreCutTo255) {
  // CR LF, LF alone and CR alone each end a line. After "two" the LF ends the line, and the CR LF
  // behind it then makes an empty one, which is kept.
  std::string text = "one\r\ntwo\n\r\nthree\rfour\r\n" + std::string(300, 'x') + "\r\nlast";
  // Ctrl-Z ends the text, so "after" must not appear. Its literal stands apart because the a and f
  // would otherwise become part of the hex escape.
  auto lines = SplitIndexLines(text +
                               "\x1A"
                               "after");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "one");
  EXPECT_EQ(lines[1], "two");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "three");
  EXPECT_EQ(lines[4], "four");
  // The 45 characters beyond 255 are dropped and do not start a line of their own.
  EXPECT_EQ(lines[5], std::string(255, 'x'));
  EXPECT_EQ(lines[6], "last");
}

TEST(CopyIndexTest, DriverAndInterfaceListsSplitAtTheFirstAt) {
  auto drivers = ParseDriverList(
      "Virtual line@VLINE\r\n"
      "Serial modem with a very long name that is cut here@MODEM#   extra\r\n"
      "no separator here\r\n"
      "\r\n"
      "OEM driver disk@*OEM*\r\n");
  // Five lines give three entries: the line without @ and the empty one are left out.
  ASSERT_EQ(drivers.size(), 3u);
  EXPECT_EQ(std::string_view(drivers[0].name), "Virtual line");
  EXPECT_EQ(std::string_view(drivers[0].directory), "VLINE");
  // Names are cut to 40 characters and directories to 10, blanks included, so "MODEM#   extra"
  // ends after its first e.
  EXPECT_EQ(std::string_view(drivers[1].name), "Serial modem with a very long name that ");
  EXPECT_EQ(std::string_view(drivers[1].directory), "MODEM#   e");
  EXPECT_EQ(std::string_view(drivers[2].directory), "*OEM*");

  auto ports = ParseAioList("COM1@PORT=1|IRQ=4@x\r\n");
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(std::string_view(ports[0].name), "COM1");
  // Only the first @ separates; a later one belongs to the text.
  EXPECT_EQ(std::string_view(ports[0].text), "PORT=1|IRQ=4@x");

  std::string many;
  // D0 to D119 are offered. The first hundred are kept and the rest is ignored, so the last entry
  // is D99.
  for (int i = 0; i < 120; ++i) many += "D" + std::to_string(i) + "@DIR\r\n";
  auto capped = ParseDriverList(many);
  ASSERT_EQ(capped.size(), kMaxListLines);
  EXPECT_EQ(std::string_view(capped.back().name), "D99");
}

TEST(CopyIndexTest, FormatInfIsOneDigit) {
  // What follows the digit is ignored. A text without a leading digit gives no value, which
  // callers can tell apart from a valid 0.
  EXPECT_EQ(ParseFormatInf("1\r\n"), Byte{1});
  EXPECT_EQ(ParseFormatInf("0"), Byte{0});
  EXPECT_FALSE(ParseFormatInf("").has_value());
  EXPECT_FALSE(ParseFormatInf("X").has_value());
}

TEST(CopyIndexTest, DecisionOfEveryCopyMode) {
  using D = CopyDecision;
  // The decisions for one mode. Absent targets have one column because neither flag may change
  // their result; for present targets the flags are tried one at a time.
  struct Row {
    Byte mode;
    D absent;     // target missing (any flags)
    D update;     // target present, update mode
    D global;     // target present, global overwrite permission
    D otherwise;  // target present, neither flag
  };
  const Row rows[] = {
      {kModeNone, D::Skip, D::Skip, D::Skip, D::Skip},
      {kModeAlways, D::Copy, D::Copy, D::Copy, D::Copy},
      {kModeAppend, D::Copy, D::Copy, D::Copy, D::Copy},
      {kModeAsk, D::Copy, D::Skip, D::Copy, D::AskReplace},
      {kModeOverwrite, D::Copy, D::Copy, D::Copy, D::Copy},
      {kModeReplaceOld, D::Skip, D::MoveOldAndCopy, D::Skip, D::MoveOldAndCopy},
      {kModeNew, D::Copy, D::Copy, D::Copy, D::Copy},
      {kModeVersion, D::Copy, D::AskVersion, D::AskVersion, D::AskVersion},
  };
  for (const Row& r : rows) {
    // Shown as an int, since a byte type could be printed as a character.
    SCOPED_TRACE(int{r.mode});
    for (bool update : {false, true})
      for (bool global : {false, true})
        EXPECT_EQ(DecideCopy(r.mode, false, update, global), r.absent);
    EXPECT_EQ(DecideCopy(r.mode, true, true, false), r.update);
    EXPECT_EQ(DecideCopy(r.mode, true, false, true), r.global);
    EXPECT_EQ(DecideCopy(r.mode, true, false, false), r.otherwise);
  }
  // the permission wins over update mode for '?'; R copies in no case with it
  EXPECT_EQ(DecideCopy(kModeAsk, true, true, true), D::Copy);
  // Update mode alone gives MoveOldAndCopy for R, so this row shows that the permission is looked
  // at first.
  EXPECT_EQ(DecideCopy(kModeReplaceOld, true, true, true), D::Skip);
}

TEST(CopyIndexTest, LanguageAndNetWareVariantsAreSubstitutedOnce) {
  EXPECT_EQ(SubstituteNames("\\MSG\\LX.[L]", true, 3), "\\MSG\\LX.GER");
  EXPECT_EQ(SubstituteNames("\\MSG\\LX.[L]", false, 3), "\\MSG\\LX.ENG");
  // Major version 3 selects 31X, while 4 and 5 both select 40X.
  EXPECT_EQ(SubstituteNames("\\[N]\\CLIB.NLM", true, 3), "\\31X\\CLIB.NLM");
  EXPECT_EQ(SubstituteNames("\\[N]\\CLIB.NLM", true, 4), "\\40X\\CLIB.NLM");
  // Each placeholder is replaced at its first place only: [N] and the first [L] change, the second
  // [L] stays.
  EXPECT_EQ(SubstituteNames("\\[N]\\[L].[L]", false, 5), "\\40X\\ENG.[L]");
  EXPECT_EQ(SubstituteNames("PLAIN.DAT", true, 3), "PLAIN.DAT");
}

TEST(CopyIndexTest, DriverFileNames) {
  // A source with a leading backslash is taken from the root of the disk and the driver directory
  // is not put in front. The target is the bare file name, and a file with [L] is called .ME in
  // either language, so its name on the server does not depend on the language.
  DriverFileNames n = DriverFileNamesOf("\\MSG\\TLD.[L]", "\\VLINE\\", true, 3);
  EXPECT_EQ(n.source, "\\MSG\\TLD.GER");
  EXPECT_EQ(n.target, "TLD.ME");
  n = DriverFileNamesOf("\\MSG\\TLD.[L]", "VLINE", false, 4);
  EXPECT_EQ(n.source, "\\MSG\\TLD.ENG");
  EXPECT_EQ(n.target, "TLD.ME");
  // [N] alone in a root path is left as written
  n = DriverFileNamesOf("\\COMMON\\AIO.[N]", "\\VLINE\\", true, 3);
  EXPECT_EQ(n.source, "\\COMMON\\AIO.[N]");
  EXPECT_EQ(n.target, "AIO.[N]");
  // Without the leading backslash the file is looked for in the driver's own directory.
  n = DriverFileNamesOf("TLD.NLM", "\\VLINE\\", true, 3);
  EXPECT_EQ(n.source, "\\VLINE\\TLD.NLM");
  EXPECT_EQ(n.target, "TLD.NLM");
  n = DriverFileNamesOf("\\ROOT.TXT", "\\VLINE\\", true, 3);
  EXPECT_EQ(n.source, "\\ROOT.TXT");
  EXPECT_EQ(n.target, "ROOT.TXT");
}

TEST(CopyIndexTest, OldNameReplacesTheExtension) {
  EXPECT_EQ(OldNameOf("FS1\\SYS:LUMAREX\\CODE\\LUMAREX.NLM"),
            "FS1\\SYS:LUMAREX\\CODE\\LUMAREX.OLD");
  // A name without an extension gets one appended. In the next case the dot in the directory A.B
  // stays untouched and only TX is replaced.
  EXPECT_EQ(OldNameOf("FS1\\SYS:LUMAREX\\README"), "FS1\\SYS:LUMAREX\\README.OLD");
  EXPECT_EQ(OldNameOf("FS1\\SYS:A.B\\X.TX"), "FS1\\SYS:A.B\\X.OLD");
}

}  // namespace
}  // namespace lx::install
