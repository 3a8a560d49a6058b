// The suite's own installation disks: mkdisks writes them from a program folder, and a
// complete installation from them puts every program, the data file and a virtual line
// onto the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "install/index_files.h"
#include "platform/dcl/dcl.h"
#include "tests/install/install_fixture.h"
#include "tools/mkdisks/disk_set.h"

namespace lx::install::test {
namespace {

// Stand-ins for the built programs (the real ones take minutes to pack under the
// sanitizers); mkdisks packs whatever the program folder holds.
std::string ProgramBytes(const std::string& name) {
  // The content starts with the name, so programs with different names differ and a file copied to
  // the wrong target is noticed. The same name gives the same bytes on each call, which lets
  // Expected rebuild the content instead of keeping it.
  std::string s = "program " + name + "\r\n";
  // A five-letter name gives 30000 + 5 * 1000 = 35000 bytes. % and / are applied from left to
  // right, so a value from 0 to 255 is divided by 1, 2 or 3, changing with each block of 512: for
  // five letters i = 0 gives 5, i = 512 gives 2 and i = 1024 gives 1. The repetition lets the data
  // pack well.
  for (size_t i = 0; s.size() < 30000 + name.size() * 1000; ++i)
    s += static_cast<char>((i * 31 + name.size()) % 256 / ((i / 512) % 3 + 1));
  return s;
}

class CopyDisksTest : public ::testing::Test {
 protected:
  // Builds the disks once for the suite. lxsetup is not written, so the build has one missing
  // program to report.
  static void SetUpTestSuite() {
    // mkdtemp replaces the X characters in the string itself, so it needs a writable buffer and
    // the result is read from pattern.
    std::string pattern = (fs::temp_directory_path() / "lx-disks-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "bin");
    for (const auto& f : mkdisks::FrontendLayerFiles())
      if (f.source != "lxsetup")
        std::ofstream(root_ / "bin" / f.source, std::ios::binary) << ProgramBytes(f.source);
    std::ofstream(root_ / "bin" / "INSTALL.DMO", std::ios::binary) << "show";
    out_ = root_ / "disks";
    report_ = mkdisks::BuildDisks(root_ / "bin", out_);
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }
  // A failed build is reported by each test with the builder's own message, before a test looks at
  // files that may not exist.
  void SetUp() override { ASSERT_TRUE(report_.error.empty()) << report_.error; }

  static bool Listed(const mkdisks::DiskFile& f) {
    for (const std::string& m : report_.missing)
      if (m == f.source) return false;
    return true;
  }
  // An empty result of GeneratedFile means that the builder does not write this file itself, so
  // its bytes came from the program folder.
  std::string Expected(const mkdisks::DiskFile& f) const {
    std::string generated = mkdisks::GeneratedFile(f.source);
    return generated.empty() ? ProgramBytes(f.source) : generated;
  }

  // Shared by the tests of the suite, unlike fx_, which is new for each test.
  static inline fs::path root_;
  static inline fs::path out_;
  static inline mkdisks::BuildReport report_;
  InstallFixture fx_;
};

TEST_F(CopyDisksTest, IndexFilesListEveryFileOnTheDiskAndTheProgramsArePacked) {
  const fs::path disks = out_ / "DISKS";
  EXPECT_TRUE(fs::exists(out_ / "INSTALL.CDR"));
  EXPECT_EQ(fx_.readFile(out_ / "INSTALL.DMO"), "show");
  // a program that is not built is reported and left out of the index
  EXPECT_EQ(report_.missing, (std::vector<std::string>{"lxsetup"}));
  // The missing lxsetup must not leave an entry behind, or an installation would ask for a file
  // the disk does not hold.
  EXPECT_EQ(fx_.readFile(disks / "INDEX.FL").find("SETUP"), std::string::npos);
  for (const char* index : {"INDEX.SL", "INDEX.FL"}) {
    SCOPED_TRACE(index);
    auto lines = SplitIndexLines(fx_.readFile(disks / index));
    // Two title lines and two header lines come first, so five lines mean at least one entry.
    ASSERT_GE(lines.size(), 5u);
    IndexHeader header = ParseIndexHeader(lines[2], lines[3]);
    EXPECT_EQ(header.passes, 1);
    EXPECT_GT(header.totalBytes, 0u);
    for (size_t i = 4; i < lines.size(); ++i) {
      auto entry = ParseIndexEntry(lines[i], true);
      ASSERT_TRUE(entry.has_value()) << lines[i];
      EXPECT_NE(entry->copyMode, kModeNone) << lines[i];
      // Drops the leading backslash of the source to get a name relative to the disk folder. [L]
      // is tried with the German variant.
      std::string name = std::string(std::string_view(entry->source)).substr(1);
      if (auto at = name.find("[L]"); at != std::string::npos) name.replace(at, 3, "GER");
      EXPECT_TRUE(fs::exists(disks / name)) << name;
    }
  }
  for (const auto& f : mkdisks::FrontendLayerFiles()) {
    if (!Listed(f)) continue;
    std::string packed = fx_.readFile(disks / f.diskName);
    ASSERT_GE(packed.size(), 2u) << f.diskName;
    // Packed data starts with the compression type and the dictionary size as a power: 64 shifted
    // left by 6 is 4096.
    EXPECT_EQ(packed[0], static_cast<char>(dcl::CMP_BINARY)) << f.diskName;
    EXPECT_EQ(packed[1], 6) << f.diskName << ": dictionary 4096";
    EXPECT_LT(packed.size(), ProgramBytes(f.source).size()) << f.diskName;
  }
  auto list = ParseDriverList(fx_.readFile(disks / "INDEX.TL"));
  ASSERT_EQ(list.size(), 1u);
  const std::string dir(std::string_view(list[0].directory));
  for (const char* name : {"INDEX.DSK", "FORMAT.INF", "TLD.CFG", "TLD.INI"})
    EXPECT_TRUE(fs::exists(disks / dir / name)) << name;
  // Compares with an engaged optional, so a file without a digit fails too.
  EXPECT_EQ(ParseFormatInf(fx_.readFile(disks / dir / "FORMAT.INF")), Byte{0});
}

TEST_F(CopyDisksTest, CompleteInstallationFromTheDisksSetsUpTheServer) {
  // Copies the content of DISKS, not the folder itself, so the index files lie in the root of A:.
  fs::copy(out_ / "DISKS", fx_.driveA(), fs::copy_options::recursive);
  fx_.when("SPRACHE/LANGUAGE", KRet);
  fx_.when("NetWare-Server", KRet);
  fx_.whenType("bereits eine Kopie der Lumarex", "j");
  fx_.whenType("Sicherheitskopie", "n");
  fx_.when("Kundendaten", KESC);
  fx_.when("Transport Layer Driver", KRet);
  fx_.when("Lumarex virtual line an LINE01", KF10);
  fx_.when("Lumarex TLD Installation", KRet);
  fx_.when("Installation Abgeschlossen", KRet);
  EXPECT_EQ(fx_.run({"A:"}), 0);
  ASSERT_TRUE(fx_.scriptDone()) << fx_.lastScreen();

  for (const auto& list : {mkdisks::ServiceLayerFiles(), mkdisks::FrontendLayerFiles()})
    for (const auto& f : list) {
      // Files with a language variant have no single source name; the README is compared
      // separately below.
      if (!Listed(f) || f.source.find("[L]") != std::string::npos) continue;
      SCOPED_TRACE(f.target);
      // A plain comparison keeps tens of thousands of binary bytes out of the failure message.
      EXPECT_TRUE(fx_.readFile(fx_.sysPath(f.target)) == Expected(f));
      // The target name with its extension replaced by .$$$ must not remain on the server.
      std::string work = f.target.substr(0, f.target.rfind('.')) + ".$$$";
      EXPECT_FALSE(fs::exists(fx_.sysPath(work))) << work;
    }
  EXPECT_EQ(fx_.readFile(fx_.sysPath("LUMAREX\\README.TXT")), mkdisks::GeneratedFile("README.GER"));
  EXPECT_EQ(fx_.readFile(fx_.sysPath("LUMAREX\\CODE\\LUMAREX.DAT")).size(), 1024u);
  EXPECT_EQ(fx_.readFile(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.CFG")),
            mkdisks::VirtualLineConfig());
  EXPECT_EQ(fx_.readFile(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.INI")),
            mkdisks::GeneratedFile("TLD.INI"));
  EXPECT_NE(
      fx_.readFile(fx_.sysPath("SYSTEM\\TLD01.NCF")).find("LOAD SYS:LUMAREX\\TLD\\LINE01\\TLD 1"),
      std::string::npos);
  // These beginnings cover the German texts 3000, 3001 and 1020, so a file error that was passed
  // over still fails the test.
  EXPECT_FALSE(fx_.sawText("Fehler beim"));
  EXPECT_FALSE(fx_.sawText("Das Entpacken"));
}

}  // namespace
}  // namespace lx::install::test
