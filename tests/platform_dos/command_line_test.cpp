// Console text at the host boundary and the host's current directory as a DOS drive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/dos/command_line.h"
#include "tests/platform_dos/dos_fixture.h"

namespace lx::testing {
namespace {

using dos::HostDirectoryMap;

// Every CP437 byte but the terminal's controls leaves as its UTF-8 glyph.
constexpr std::string_view kCp437 = "\x80\xFA\x01 \r\n\t\x1B[A\a\b\f\x7F";
constexpr std::string_view kUtf8 = "\u00C7\u00B7\u263A \r\n\t\x1B[A\a\b\f\u2302";

std::string readAvailable(int fd) {
  std::string out;
  char buf[256];
  ssize_t n = ::read(fd, buf, sizeof buf);
  if (n > 0) out.assign(buf, static_cast<size_t>(n));
  return out;
}

class ConsoleText : public DosFixture {};

TEST_F(ConsoleText, TerminalAndPipeGetUtf8FilesTheBytes) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  int master = -1, slave = -1;
  termios raw{};
  ::cfmakeraw(&raw);
  ASSERT_EQ(::openpty(&master, &slave, nullptr, &raw, nullptr), 0);
  std::string redirected = tree.path("out.txt");
  int file = ::open(redirected.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dos::DosConfig cfg;
  cfg.standardFds = {0, pipeFds[1], slave, file, -1};
  dos.reset(cfg);
  auto text = std::span(reinterpret_cast<const uint8_t*>(kCp437.data()), kCp437.size());
  for (uint16_t handle : {1, 2, 3}) EXPECT_EQ(dos.write(handle, text).value, kCp437.size());
  EXPECT_EQ(readAvailable(pipeFds[0]), kUtf8);
  EXPECT_EQ(readAvailable(master), kUtf8);
  EXPECT_EQ(tree.read("out.txt"), kCp437);  // a redirection to a file keeps CP437
  makeFile("C:\\OWN.TXT", kCp437);          // as does a file the program opens
  EXPECT_EQ(tree.read("c/OWN.TXT"), kCp437);
  dos.reset({});
  for (int fd : {pipeFds[0], pipeFds[1], master, slave, file}) ::close(fd);
}

// A host tree below a temporary directory with an 8.3 name: "WORK" with FAX and a
// subdirectory, a directory with a long name, and an 8.3 directory its name cuts to.
class HostDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "lxXXXXXX").string();
    ASSERT_TRUE(::mkdtemp(templ.data()));
    root_ = templ;
    for (const char* d : {"work/sub", "longdirectory", "longdire"})
      std::filesystem::create_directories(root_ / d);
    for (const char* f : {"work/fax", "work/sub/page", "longdirectory/fax", "longdire/other"})
      std::ofstream(root_ / f) << f;
    dos_.mapDrive(2, dos::DriveMapping::host((root_ / "work").string()));
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // True when the temporary directory itself is reachable by 8.3 names from "/".
  bool temporaryPathIs83() const {
    for (const auto& part : root_.relative_path()) {
      std::string s = part.string();
      size_t dot = s.find('.');
      if (s.size() > 12 || (dot == std::string::npos ? s.size() > 8 : dot > 8)) return false;
    }
    return true;
  }
  std::string content(std::string_view name) {
    auto h = dos_.open(name, dos::kAccessRead);
    if (!h) return "error " + std::to_string(h.error);
    uint8_t buf[64];
    auto n = dos_.read(h.value, buf);
    dos_.close(h.value);
    return std::string(reinterpret_cast<char*>(buf), n.value);
  }

  std::filesystem::path root_;
  dos::Dos dos_;
};

TEST_F(HostDirectory, VisibleDirectoryKeepsRelativeAndAbsolutePaths) {
  if (!temporaryPathIs83()) GTEST_SKIP() << root_ << " has names DOS cannot see";
  EXPECT_EQ(dos::mapHostDirectory(dos_, (root_ / "work").string()), HostDirectoryMap::kHostRoot);
  EXPECT_EQ(dos_.currentDrive(), 3);  // D:, the first free letter
  EXPECT_EQ(content("fax"), "work/fax");
  EXPECT_EQ(content("sub/page"), "work/sub/page");
  EXPECT_EQ(content("../longdire/other"), "longdire/other");
  EXPECT_EQ(content((root_ / "work/sub/page").string()), "work/sub/page");
  EXPECT_EQ(content("C:\\FAX"), "work/fax");  // the workstation's drives stay
}

TEST_F(HostDirectory, LongNameMakesTheDirectoryTheDriveRoot) {
  // DOS would cut the name to LONGDIRE, a different directory: that is never taken.
  EXPECT_EQ(dos::mapHostDirectory(dos_, (root_ / "longdirectory").string()),
            HostDirectoryMap::kDirectoryRoot);
  EXPECT_EQ(content("fax"), "longdirectory/fax");
  EXPECT_EQ(content("..\\longdire\\other"), "error 3");  // never above the drive root
  EXPECT_EQ(dos_.fullPath("fax").value, "D:\\FAX");
}

TEST_F(HostDirectory, NoFreeLetterLeavesTheDrivesAlone) {
  for (uint8_t d = 3; d < 26; ++d) dos_.mapDrive(d, dos::DriveMapping::host(root_.string()));
  dos_.selectDrive(2);
  EXPECT_EQ(dos::mapHostDirectory(dos_, (root_ / "longdirectory").string()),
            HostDirectoryMap::kNoFreeDrive);
  EXPECT_EQ(dos_.currentDrive(), 2);
  EXPECT_EQ(content("fax"), "work/fax");
}

}  // namespace
}  // namespace lx::testing
