/*
 * Follows DOS path names from text to host file: folding against the current directory, mapping to
 * a drive or NetWare volume, lookup without regard to case, and the DOS error for each kind of
 * failure. Tests prepare the host tree, act through the Dos object and then look at the tree
 * again. The current drive and directories live in that object, so a relative name depends on the
 * changeDirectory() and selectDrive() calls made before it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/platform_dos/dos_fixture.h"

namespace lx::dos {
namespace {

using testing::DosFixture;

class DosPaths : public DosFixture {};

TEST_F(DosPaths, FullPathsFoldAgainstTheCurrentDirectory) {
  tree.mkdir("c/lumarex/sub");
  ASSERT_EQ(dos.changeDirectory("\\lumarex\\sub"), 0);
  EXPECT_EQ(dos.currentDirectory().value, "LUMAREX\\SUB");
  // Rows are folded from C:\LUMAREX\SUB. "..\x" drops SUB and gives C:\LUMAREX\X, while surplus
  // ".." parts stop at the root. Only the text is worked on: C:\A\B is a valid result although no
  // such directory exists.
  struct Case {
    const char* in;
    const char* out;  // nullptr: error expected
    uint16_t error;
  } cases[] = {
      {"file.txt", "C:\\LUMAREX\\SUB\\FILE.TXT", 0},
      {"..\\x", "C:\\LUMAREX\\X", 0},
      {"c:..\\..\\..\\..\\x", "C:\\X", 0},
      {"\\a\\.\\b\\", "C:\\A\\B", 0},
      {"C:/lumarex//sub/f", "C:\\LUMAREX\\SUB\\F", 0},
      {"c:\\LONGFILENAME.TEXT", "C:\\LONGFILE.TEX", 0},
      {"*.TXT", "C:\\LUMAREX\\SUB\\*.TXT", 0},
      {"C:", "C:\\LUMAREX\\SUB", 0},
      {"D:\\X", nullptr, kErrInvalidDrive},
      {"1:\\X", nullptr, kErrInvalidDrive},
      {"C:\\A:B", nullptr, kErrPathNotFound},
      {"C:\\A|B", nullptr, kErrPathNotFound},
      {"C:\\A.B.C", nullptr, kErrPathNotFound},
      {"", nullptr, kErrPathNotFound},
      {"FS1\\SYS:LUMAREX", "FS1\\SYS:LUMAREX", 0},
  };
  for (const auto& c : cases) {
    auto r = dos.fullPath(c.in);
    if (c.out) {
      EXPECT_EQ(r.error, 0) << c.in;
      EXPECT_EQ(r.value, c.out) << c.in;
    } else {
      EXPECT_EQ(r.error, c.error) << c.in;
    }
  }
  // A single overlong part is normally cut to 8.3, but a path of 200 characters is refused as a
  // whole.
  EXPECT_EQ(dos.fullPath(std::string(200, 'A')).error, kErrPathNotFound);
}

TEST_F(DosPaths, NetWarePathsGoThroughTheVolumeResolver) {
  tree.mkdir("sys/lumarex");
  tree.write("sys/lumarex/lxdos.cfg", "cfg");
  std::string asked;
  // The resolver turns server and volume into a host directory. It records what it was asked, so
  // the test sees the names as DOS passes them on: in upper case, with an empty server when the
  // path names none.
  dos.setVolumeResolver([&](std::string_view server, std::string_view volume) {
    asked = std::string(server) + "/" + std::string(volume);
    if (volume != "SYS") return DosResult<std::string>::fail(kErrPathNotFound);
    return DosResult<std::string>(tree.path("sys"));
  });
  EXPECT_EQ(readFile("fs1\\sys:lumarex\\LXDOS.CFG"), "cfg");
  EXPECT_EQ(asked, "FS1/SYS");
  // The second ".." is already at the volume root and has no effect, so the path still ends at
  // LUMAREX\LXDOS.CFG.
  EXPECT_EQ(readFile("SYS:\\LUMAREX\\..\\..\\LUMAREX\\LXDOS.CFG"), "cfg");
  EXPECT_EQ(asked, "/SYS");
  EXPECT_EQ(dos.fullPath("FS1/SYS:lumarex\\x").value, "FS1\\SYS:LUMAREX\\X");
  EXPECT_EQ(dos.open("FS1\\VOL1:X", kAccessRead).error, kErrPathNotFound);

  dos.mapDrive(5, DriveMapping::netware("FS1", "SYS", {"LUMAREX"}));
  EXPECT_EQ(readFile("F:\\LXDOS.CFG"), "cfg");
  // The drive's root is SYS:LUMAREX and ".." cannot climb above it. The name therefore means
  // LUMAREX inside LUMAREX, which does not exist.
  EXPECT_EQ(readFile("F:\\..\\LUMAREX\\LXDOS.CFG"), "error 3");
}

TEST_F(DosPaths, LookupIgnoresCaseAndNewNamesAreUpperCase) {
  tree.write("c/readme.txt", "lower");
  tree.mkdir("c/Docs");
  EXPECT_EQ(readFile("C:\\README.TXT"), "lower");
  // The existing directory keeps its host spelling "Docs"; only the newly made part is put in
  // upper case.
  makeFile("c:\\docs\\new.txt", "x");
  makeFile("c:\\\x84rger.txt", "y");  // CP437 ä
  EXPECT_TRUE(tree.exists("c/Docs/NEW.TXT"));
  EXPECT_TRUE(tree.exists("c/\xC3\x84RGER.TXT"));
  EXPECT_EQ(readFile("\\\x8ERGER.TXT"), "y");
}

TEST_F(DosPaths, NothingOutsideTheDriveIsReadOrCreated) {
  tree.mkdir("etc");
  tree.write("etc/passwd", "root");
  tree.mkdir("outside");
  tree.write("outside/secret.txt", "secret");
  tree.mkdir("c/sub");
  // Two links lead out of the drive, one to a directory and one to a file. The third has a
  // relative target that stays inside.
  ASSERT_EQ(::symlink(tree.path("outside").c_str(), tree.path("c/link").c_str()), 0);
  ASSERT_EQ(::symlink(tree.path("outside/secret.txt").c_str(), tree.path("c/FLINK.TXT").c_str()),
            0);
  ASSERT_EQ(::symlink("sub", tree.path("c/inlink").c_str()), 0);

  // ".." at the root stays at the root.
  EXPECT_EQ(readFile("C:\\..\\..\\ETC\\PASSWD"), "error 3");
  EXPECT_EQ(dos.create("C:\\..\\..\\ETC\\PASSWD").error, kErrPathNotFound);
  // With C:\ETC in place, the path that failed above now works, and it must reach this directory
  // and not the one beside the drive.
  ASSERT_EQ(dos.makeDirectory("C:\\..\\ETC"), 0);
  makeFile("C:\\..\\..\\ETC\\PASSWD", "inside");
  EXPECT_EQ(tree.read("c/ETC/PASSWD"), "inside");

  // A link that leaves the drive is not followed, neither for reading nor for creating.
  EXPECT_EQ(readFile("C:\\LINK\\SECRET.TXT"), "error 3");
  EXPECT_EQ(readFile("C:\\FLINK.TXT"), "error 2");
  // Reading treats the link as missing, but its name is taken on the host, so creating or renaming
  // onto it is denied.
  EXPECT_EQ(dos.create("C:\\FLINK.TXT").error, kErrAccessDenied);
  EXPECT_EQ(dos.create("C:\\LINK\\NEW.TXT").error, kErrPathNotFound);
  EXPECT_EQ(dos.changeDirectory("C:\\LINK"), kErrPathNotFound);
  EXPECT_EQ(dos.hostPath("C:\\FLINK.TXT").error, kErrAccessDenied);
  EXPECT_EQ(dos.rename("C:\\SUB", "C:\\FLINK.TXT"), kErrAccessDenied);
  SearchRecord rec;
  for (uint16_t e = dos.findFirst("C:\\*.*", 0x16, rec); e == 0; e = dos.findNext(rec))
    EXPECT_TRUE(rec.name() != "LINK" && rec.name() != "FLINK.TXT") << rec.name();
  // A link inside the drive works.
  makeFile("C:\\INLINK\\IN.TXT", "in");
  EXPECT_EQ(tree.read("c/sub/IN.TXT"), "in");

  // An absolute host path given as a DOS name stays a path on drive C:.
  std::string hostName = tree.path("outside/secret.txt");
  EXPECT_EQ(readFile(hostName), "error 3");
  EXPECT_EQ(dos.create(hostName).error, kErrPathNotFound);
  EXPECT_EQ(dos.fullPath("/etc/passwd").value, "C:\\ETC\\PASSWD");
  EXPECT_EQ(readFile("/etc/passwd"), "inside");

  EXPECT_EQ(tree.read("etc/passwd"), "root");
  EXPECT_EQ(tree.read("outside/secret.txt"), "secret");
  // One entry in each directory shows that nothing was added next to the original files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.path("outside")), {}), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.path("etc")), {}), 1);
}

TEST_F(DosPaths, DirectoryServicesReportDosErrors) {
  tree.mkdir("c/full");
  tree.write("c/full/f.txt", "f");
  tree.write("c/file.txt", "x");
  EXPECT_EQ(dos.makeDirectory("C:\\NEW"), 0);
  EXPECT_TRUE(tree.exists("c/NEW"));
  // The service calls run in row order while the array is built, before the loop compares
  // anything. Every row is expected to fail, so the files used further down are still in place.
  struct Case {
    const char* what;
    uint16_t got;
    uint16_t want;
  } cases[] = {
      {"mkdir existing", dos.makeDirectory("C:\\new"), kErrAccessDenied},
      {"mkdir in missing", dos.makeDirectory("C:\\NONE\\X"), kErrPathNotFound},
      {"mkdir root", dos.makeDirectory("C:\\"), kErrAccessDenied},
      {"rmdir not empty", dos.removeDirectory("C:\\FULL"), kErrAccessDenied},
      {"rmdir missing", dos.removeDirectory("C:\\NONE"), kErrPathNotFound},
      {"rmdir file", dos.removeDirectory("C:\\FILE.TXT"), kErrPathNotFound},
      {"chdir file", dos.changeDirectory("C:\\FILE.TXT"), kErrPathNotFound},
      {"delete missing", dos.deleteFile("C:\\NONE.TXT"), kErrFileNotFound},
      {"delete dir", dos.deleteFile("C:\\FULL"), kErrAccessDenied},
      {"delete wildcard", dos.deleteFile("C:\\*.TXT"), kErrFileNotFound},
      {"rename missing", dos.rename("C:\\NONE", "C:\\X"), kErrFileNotFound},
      {"rename onto existing", dos.rename("C:\\FILE.TXT", "C:\\FULL\\F.TXT"), kErrAccessDenied},
      {"rename other drive", dos.rename("C:\\FILE.TXT", "D:\\X"), kErrInvalidDrive},
      {"attr of missing", dos.getAttributes("C:\\NONE").error, kErrFileNotFound},
      {"set directory bit", dos.setAttributes("C:\\FILE.TXT", kAttrDirectory), kErrAccessDenied},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  ASSERT_EQ(dos.changeDirectory("\\NEW"), 0);
  // The current directory cannot be removed; after moving to the root the same call succeeds.
  EXPECT_EQ(dos.removeDirectory("C:\\NEW"), kErrRemoveCurrentDir);
  ASSERT_EQ(dos.changeDirectory("\\"), 0);
  EXPECT_EQ(dos.removeDirectory("C:\\NEW"), 0);
  // The new name is relative to the root, the current directory by now. A rename may move a file
  // between directories of one drive.
  EXPECT_EQ(dos.rename("C:\\FILE.TXT", "FULL\\moved.txt"), 0);
  EXPECT_EQ(tree.read("c/full/MOVED.TXT"), "x");
  EXPECT_EQ(dos.deleteFile("C:\\FULL\\MOVED.TXT"), 0);
  EXPECT_FALSE(tree.exists("c/full/MOVED.TXT"));
  dos.mapDrive(3, DriveMapping::host(tree.mkdir("d")));
  // Both drives lie in the same host tree, so the refusal comes from the differing drives and not
  // from the host.
  EXPECT_EQ(dos.rename("C:\\FULL\\F.TXT", "D:\\F.TXT"), kErrNotSameDevice);
}

TEST_F(DosPaths, DrivesAndCurrentDirectories) {
  tree.mkdir("a/disk1");
  dos.mapDrive(0, DriveMapping::host(tree.path("a")));
  EXPECT_EQ(dos.currentDrive(), 2);
  // The result is the number of drive letters, not of mapped drives, and is the same when the
  // selection fails.
  EXPECT_EQ(dos.selectDrive(0).value, 26);
  EXPECT_EQ(dos.currentDrive(), 0);
  EXPECT_EQ(dos.selectDrive(7).value, 26);  // unmapped: stays on A:
  EXPECT_EQ(dos.currentDrive(), 0);
  ASSERT_EQ(dos.changeDirectory("DISK1"), 0);
  // Here drives count from 1 for A:, while selectDrive() and mapDrive() count from 0. H: is 7
  // there and 8 here.
  EXPECT_EQ(dos.currentDirectory(1).value, "DISK1");
  EXPECT_EQ(dos.currentDirectory(3).value, "");
  EXPECT_EQ(dos.currentDirectory(8).error, kErrInvalidDrive);
  // Each drive keeps its own current directory: C: is still at its root while A: is in DISK1.
  EXPECT_EQ(dos.fullPath("C:X").value, "C:\\X");
  EXPECT_EQ(dos.fullPath("X").value, "A:\\DISK1\\X");
  EXPECT_TRUE(dos.diskFree(1).value.totalClusters > 0);
  EXPECT_EQ(dos.diskFree(9).error, kErrInvalidDrive);
}

TEST_F(DosPaths, SameFileThroughAnyDriveOrName) {
  tree.mkdir("c/sub");
  tree.write("c/sub/page.001", "x");
  tree.write("c/other.001", "y");
  // The root of D: is the directory C:\SUB, so one host file has a name on both drives.
  dos.mapDrive(3, DriveMapping::host(tree.path("c/sub")));
  EXPECT_TRUE(dos.sameFile("C:\\SUB\\PAGE.001", "D:\\page.001"));
  EXPECT_TRUE(dos.sameFile("C:\\SUB\\..\\SUB\\PAGE.001", "C:\\sub\\page.001"));
  EXPECT_FALSE(dos.sameFile("C:\\SUB\\PAGE.001", "C:\\OTHER.001"));
  // A missing file is the same as no other; the answer is false, not an error.
  EXPECT_FALSE(dos.sameFile("C:\\SUB\\PAGE.001", "C:\\MISSING.001"));
}

}  // namespace
}  // namespace lx::dos
