// Unpacking installation files into their targets on the DOS machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "install/unpack.h"
#include "platform/dcl/dcl.h"
#include "platform/dos/dos.h"
#include "tools/mkdisks/disk_set.h"

namespace lx::install {
namespace {

namespace fs = std::filesystem;

// Packed as the disk builder packs a file.
std::string implode(const std::string& in) { return mkdisks::Pack(in); }

// The generator is seeded explicitly, so the same n and seed give the same bytes in each run and a
// failure can be repeated.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

class UnpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lx-unpack-XXXXXX").string();
    // mkdtemp fills in the X's inside the string itself, so root_ may take the path only after
    // this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "A");
    fs::create_directories(root_ / "C");
    dos::Dos& d = dos::machineDos();
    d.reset({});
    d.mapDrive(0, dos::DriveMapping::host((root_ / "A").string()));
    d.mapDrive(2, dos::DriveMapping::host((root_ / "C").string()));
  }
  void TearDown() override {
    dos::machineDos().unmapDrive(0);
    fs::remove_all(root_);
  }
  void put(const std::string& drive, const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the unpacker opens it.
    std::ofstream(root_ / drive / name, std::ios::binary) << bytes;
  }
  // A missing file also reads as "", so a test for an empty file has to check its existence
  // separately.
  std::string get(const std::string& drive, const std::string& name) {
    std::ifstream in(root_ / drive / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int unpack(const std::string& source, const std::string& target) {
    // The count starts again with each call; after a failed call it holds the bytes reported up to
    // the failure.
    written_ = 0;
    return UnpackFile(source, target, [this](std::uint32_t n) { written_ += n; });
  }
  bool leftOver(const std::string& name) { return fs::exists(root_ / "C" / name); }

  fs::path root_;
  std::uint64_t written_ = 0;
};

TEST_F(UnpackTest, PackedFileArrivesByteForByteAndReplacesTheTarget) {
  // Random bytes that hardly pack, a long run that packs well and a short random tail: 3000 +
  // 40000 + 7 = 43007 bytes.
  std::string original = randomBytes(3000, 1) + std::string(40000, 'L') + randomBytes(7, 2);
  put("A", "PROG.EX_", implode(original));
  put("C", "PROG.EXE", "old version");
  EXPECT_EQ(unpack("A:\\PROG.EX_", "C:\\PROG.EXE"), dcl::CMP_NO_ERROR);
  EXPECT_EQ(get("C", "PROG.EXE"), original);
  EXPECT_EQ(written_, original.size());
  EXPECT_FALSE(leftOver("PROG.$$$"));

  put("A", "EMPTY.DA_", implode(""));
  EXPECT_EQ(unpack("A:\\EMPTY.DA_", "C:\\EMPTY.DAT"), dcl::CMP_NO_ERROR);
  EXPECT_TRUE(leftOver("EMPTY.DAT"));
  EXPECT_EQ(get("C", "EMPTY.DAT"), "");
}

TEST_F(UnpackTest, FilesThatAreNotPackedLeaveTheTargetAlone) {
  put("C", "KEEP.DAT", "existing");
  const std::string plain[] = {"ABCD", "", "Plain text of an installation file.\r\n",
                               randomBytes(5000, 3)};
  // The target is written once before the loop, so each round also shows that the rounds before it
  // left it alone.
  for (const std::string& bytes : plain) {
    put("A", "KEEP.DAT", bytes);
    int rc = unpack("A:\\KEEP.DAT", "C:\\KEEP.DAT");
    EXPECT_TRUE(IsNotPacked(rc)) << rc;
    EXPECT_EQ(get("C", "KEEP.DAT"), "existing");
    EXPECT_FALSE(leftOver("KEEP.$$$"));
  }
  EXPECT_EQ(unpack("A:\\MISSING.DAT", "C:\\KEEP.DAT"), kUnpackNoSource);
  EXPECT_EQ(get("C", "KEEP.DAT"), "existing");
}

TEST_F(UnpackTest, DamagedPackedFilesAreReportedAndLeaveNoTarget) {
  std::string packed = implode(std::string(20000, 'x') + randomBytes(2000, 4));
  std::string wrongType = packed;
  // Only the first byte changes; the result is an error of its own that IsNotPacked does not
  // accept.
  wrongType[0] = 7;
  put("A", "TYPE.DA_", wrongType);
  EXPECT_EQ(unpack("A:\\TYPE.DA_", "C:\\TYPE.DAT"), dcl::CMP_INVALID_MODE);
  EXPECT_FALSE(IsNotPacked(dcl::CMP_INVALID_MODE));
  EXPECT_FALSE(leftOver("TYPE.DAT"));

  // Half of the packed data still yields some output before it runs out, so written_ is above zero
  // although neither target nor work file may remain.
  put("A", "CUT.DA_", packed.substr(0, packed.size() / 2));
  EXPECT_EQ(unpack("A:\\CUT.DA_", "C:\\CUT.DAT"), dcl::CMP_BAD_DATA);
  EXPECT_GT(written_, 0u);
  EXPECT_FALSE(leftOver("CUT.DAT"));
  EXPECT_FALSE(leftOver("CUT.$$$"));
}

TEST_F(UnpackTest, TargetThatCannotBeMadeIsReported) {
  put("A", "X.DA_", implode("data"));
  EXPECT_EQ(unpack("A:\\X.DA_", "C:\\NODIR\\X.DAT"), kUnpackNoTarget);
  EXPECT_TRUE(IsNotPacked(kUnpackNoTarget));
}

TEST(UnpackWorkNameTest, WorkFileBesideTheTarget) {
  EXPECT_EQ(UnpackWorkName("FS1\\SYS:LUMAREX\\CODE\\LUMAREX.NLM"),
            "FS1\\SYS:LUMAREX\\CODE\\LUMAREX.$$$");
  // Only a dot after the last backslash starts an extension: the one in A.B stays, and README gets
  // .$$$ appended.
  EXPECT_EQ(UnpackWorkName("C:\\A.B\\README"), "C:\\A.B\\README.$$$");
  // With the usual extension the work file would be the target itself, so the last character
  // becomes ~.
  EXPECT_EQ(UnpackWorkName("C:\\X.$$$"), "C:\\X.$$~");
}

}  // namespace
}  // namespace lx::install
