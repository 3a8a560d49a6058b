// lxpack and lxunpack as programs, on a workstation of their own.
#include <gtest/gtest.h>

#include "tests/packing/run_tool.h"

namespace lx::tooltest {
namespace {

// Compared byte for byte with the program's output, including the spelling and the blank before
// the line end.
const std::string kBanner = "ZELKO Binary-Comperssion: \r\n";

// The numbers run 0, 919, 838 and so on, and repeat only after 1000 lines, so the text has both
// variety and long repeats to pack.
std::string sample() {
  std::string s;
  for (int i = 0; i < 3000; ++i)
    s += "Zeile " + std::to_string(i * 7919 % 1000) + " für Lumarex\r\n";
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end.
  s += std::string("\0\1\2\xFF", 4);
  return s;
}

TEST(PackTools, RoundTrip) {
  Workstation ws;
  // The empty file comes second and reuses the same names, so anything left over from the long one
  // would fail the comparison.
  for (const std::string& data : {sample(), std::string()}) {
    writeAll(ws.c() / "IN.DAT", data);
    const ToolRun pack = ws.run("lxpack", "in.dat out.pk");
    EXPECT_EQ(pack.exitCode, 0);
    EXPECT_EQ(pack.out, kBanner + "Packe in.dat => out.pk\r\n");
    EXPECT_EQ(pack.err, "");
    const std::string packed = readAll(ws.c() / "OUT.PK");
    ASSERT_GE(packed.size(), 4u);
    EXPECT_EQ(packed.substr(0, 2), std::string("\0\6", 2));  // binary type, 4096 bytes
    const ToolRun unpack = ws.run("lxunpack", "OUT.PK BACK.DAT");
    EXPECT_EQ(unpack.exitCode, 0);
    EXPECT_EQ(unpack.out, "UnPack OUT.PK => BACK.DAT\r\n");
    // A plain truth check prints only the size on failure, not the whole data.
    EXPECT_TRUE(readAll(ws.c() / "BACK.DAT") == data) << data.size();
  }
}

TEST(PackTools, UsageCreatesNothing) {
  Workstation ws;
  writeAll(ws.c() / "IN.DAT", "x");
  const ToolRun r = ws.run("lxpack", "in.dat");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + "PACK InFile OutFile\r\n");
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(ws.c())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u);
}

TEST(PackTools, FaultsAreReportedAndEndWithZero) {
  Workstation ws;
  writeAll(ws.c() / "PLAIN.TXT", "Dies ist keine gepackte Datei.\r\n");
  const ToolRun notPacked = ws.run("lxunpack", "plain.txt out.txt");
  EXPECT_EQ(notPacked.exitCode, 0);
  EXPECT_NE(notPacked.err.find("plain.txt: not a packed file"), std::string::npos);
  // The output file is created even though the input is then refused.
  EXPECT_TRUE(std::filesystem::exists(ws.c() / "OUT.TXT"));

  const ToolRun missing = ws.run("lxpack", "nix.dat out.pk");
  EXPECT_EQ(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("Cannot open nix.dat"), std::string::npos);
  // Nothing read: the output is the packed empty stream, which unpacks to nothing.
  EXPECT_EQ(readAll(ws.c() / "OUT.PK").size(), 4u);

  // OUT.PK is the four-byte empty stream from the failed run above; this copy lacks its last byte.
  writeAll(ws.c() / "CUT.PK", readAll(ws.c() / "OUT.PK").substr(0, 3));
  const ToolRun cut = ws.run("lxunpack", "cut.pk out.dat");
  EXPECT_EQ(cut.exitCode, 0);
  EXPECT_NE(cut.err.find("damaged or incomplete"), std::string::npos);

  writeAll(ws.c() / "KEEP.DAT", "wertvoll");
  // Case and the leading ./ differ, but both names mean one file. This has to be noticed before
  // the output is opened, or the content would be lost.
  const ToolRun same = ws.run("lxpack", "keep.dat ./KEEP.DAT");
  EXPECT_EQ(same.exitCode, 0);
  EXPECT_NE(same.err.find("are the same file"), std::string::npos);
  EXPECT_EQ(readAll(ws.c() / "KEEP.DAT"), "wertvoll");

  const ToolRun noDir = ws.run("lxunpack", "out.pk nodir/x.dat");
  EXPECT_EQ(noDir.exitCode, 0);
  EXPECT_NE(noDir.err.find("Cannot create nodir/x.dat"), std::string::npos);
}

}  // namespace
}  // namespace lx::tooltest
