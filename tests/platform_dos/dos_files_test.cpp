/*
 * Runs the handle, attribute, search, device and clock services of a Dos object on real files in a
 * temporary host directory. DosFixture builds a new tree and a new Dos for each test, so drive C:
 * starts empty and tests share no state. A result is often checked a second way, by another DOS
 * call or on the host through the tree, stat or getxattr. Calls that yield a value return it with
 * an error code; the others return the code itself, with 0 for success.
 */
#include <pty.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <vector>

#include "tests/platform_dos/dos_fixture.h"

namespace lx::dos {
namespace {

using testing::DosFixture;

class DosFiles : public DosFixture {};

TEST_F(DosFiles, HandleErrors) {
  makeFile("C:\\A.TXT", "abc");
  tree.mkdir("c/dir");
  uint8_t buf[4];
  // The file exists and can be read, so the error can only come from access mode 3.
  EXPECT_EQ(dos.open("C:\\A.TXT", 3).error, kErrInvalidAccess);
  // A missing last part gives "file not found", a missing directory before it "path not found".
  // The two codes must stay distinct.
  EXPECT_EQ(dos.open("C:\\NONE.TXT", kAccessRead).error, kErrFileNotFound);
  EXPECT_EQ(dos.open("C:\\NONE\\A.TXT", kAccessRead).error, kErrPathNotFound);
  EXPECT_EQ(dos.open("C:\\DIR", kAccessRead).error, kErrAccessDenied);
  EXPECT_EQ(dos.createNew("C:\\A.TXT").error, kErrFileExists);
  EXPECT_EQ(dos.create("C:\\DIR").error, kErrAccessDenied);
  // Handles run from 0 to 19, so 20 is the first number past the table and 65535 the largest a
  // 16-bit handle can hold.
  EXPECT_EQ(dos.read(99, buf).error, kErrInvalidHandle);
  EXPECT_EQ(dos.write(20, bytes("x")).error, kErrInvalidHandle);
  EXPECT_EQ(dos.close(65535), kErrInvalidHandle);

  auto h = dos.open("C:\\A.TXT", kAccessRead);
  ASSERT_TRUE(h);
  EXPECT_EQ(dos.write(h.value, bytes("x")).error, kErrAccessDenied);
  EXPECT_EQ(dos.seek(h.value, 0, 3).error, kErrInvalidFunction);
  EXPECT_EQ(dos.seek(h.value, -1, kSeekStart).error, kErrSeek);
  EXPECT_EQ(dos.close(h.value), 0);
  // The first close frees the handle, so a second close of the same number must fail.
  EXPECT_EQ(dos.close(h.value), kErrInvalidHandle);
  auto w = dos.open("C:\\A.TXT", kAccessWrite);
  ASSERT_TRUE(w);
  EXPECT_EQ(dos.read(w.value, buf).error, kErrAccessDenied);
  dos.close(w.value);
}

TEST_F(DosFiles, HandleTableLimitGivesErrorFour) {
  makeFile("C:\\A.TXT", "abc");
  std::vector<uint16_t> open;
  // Declared outside the loop so that the result of the open that failed is still there for the
  // error check.
  DosResult<uint16_t> h;
  while ((h = dos.open("C:\\A.TXT", kAccessRead))) open.push_back(h.value);
  EXPECT_EQ(h.error, kErrTooManyOpenFiles);
  EXPECT_EQ(open.size(), 15u);  // 20 handles, 5 standard ones
  EXPECT_EQ(open.front(), 5);
  // A duplicate takes a table entry of its own, although it opens no file.
  EXPECT_EQ(dos.duplicate(open.front()).error, kErrTooManyOpenFiles);
  // This frees the only entry in a full table, so the next open has to return the same number.
  dos.close(open.back());
  EXPECT_EQ(dos.open("C:\\A.TXT", kAccessRead).value, open.back());
}

TEST_F(DosFiles, ReadWriteSeekDuplicateAndTruncate) {
  auto h = dos.create("C:\\DATA.BIN");
  ASSERT_TRUE(h);
  EXPECT_EQ(dos.write(h.value, bytes("0123456789")).value, 10);
  // Ten bytes are in the file, so -4 from the end is position 6. The two-byte read through the
  // duplicate then moves both handles to 8.
  EXPECT_EQ(dos.seek(h.value, -4, kSeekEnd).value, 6u);
  auto d = dos.duplicate(h.value);
  ASSERT_TRUE(d);
  uint8_t buf[8] = {};
  EXPECT_EQ(dos.read(d.value, std::span(buf, 2)).value, 2);  // shares the position
  EXPECT_EQ(dos.seek(h.value, 0, kSeekCurrent).value, 8u);
  EXPECT_EQ(dos.write(h.value, {}).value, 0);  // zero bytes: size := position
  EXPECT_EQ(dos.fileSize(h.value).value, 8u);
  // Seeking past the end is allowed and does not grow the file: the read there returns 0 bytes
  // without an error, and the final content is still 8 bytes long.
  EXPECT_EQ(dos.seek(h.value, 20, kSeekStart).value, 20u);
  EXPECT_EQ(dos.read(h.value, buf).value, 0);
  // Three handles now share one open file. Closing two must leave handle 4 usable at position 1,
  // where the next three bytes are "123".
  ASSERT_EQ(dos.forceDuplicate(d.value, 4), 0);
  EXPECT_EQ(dos.seek(4, 1, kSeekStart).value, 1u);
  EXPECT_EQ(dos.close(h.value), 0);
  EXPECT_EQ(dos.close(d.value), 0);
  EXPECT_EQ(dos.read(4, std::span(buf, 3)).value, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "123");
  dos.close(4);
  EXPECT_EQ(tree.read("c/DATA.BIN"), "01234567");
}

TEST_F(DosFiles, FileStampRoundTrip) {
  auto h = dos.create("C:\\S.TXT");
  ASSERT_TRUE(h);
  PackedStamp s{packDate({1994, 1, 1}), packTime({13, 45, 30})};
  // The stamp is set while the file is open. It must survive the close and be what a search
  // reports afterwards.
  ASSERT_EQ(dos.setFileStamp(h.value, s), 0);
  auto got = dos.fileStamp(h.value);
  EXPECT_EQ(got.value.date, s.date);
  EXPECT_EQ(got.value.time, s.time);
  dos.close(h.value);
  SearchRecord rec;
  ASSERT_EQ(dos.findFirst("C:\\S.TXT", 0, rec), 0);
  EXPECT_EQ(rec.date(), s.date);
  EXPECT_EQ(rec.time(), s.time);
}

TEST_F(DosFiles, ReadOnlyFollowsHostPermission) {
  makeFile("C:\\RO.TXT", "keep");
  ::chmod(tree.path("c/RO.TXT").c_str(), 0444);
  // No DOS attribute was ever set here: read-only comes from host mode 0444, and a newly made file
  // counts as changed, hence the archive bit.
  EXPECT_EQ(dos.getAttributes("C:\\RO.TXT").value, kAttrReadOnly | kAttrArchive);
  EXPECT_EQ(dos.open("C:\\RO.TXT", kAccessReadWrite).error, kErrAccessDenied);
  EXPECT_EQ(dos.create("C:\\RO.TXT").error, kErrAccessDenied);
  EXPECT_EQ(dos.deleteFile("C:\\RO.TXT"), kErrAccessDenied);
  // create() would empty an existing file, so the old content shows that the refusal came before
  // any truncation.
  EXPECT_EQ(readFile("C:\\RO.TXT"), "keep");
  ASSERT_EQ(dos.setAttributes("C:\\RO.TXT", 0), 0);
  struct stat st {};
  ::stat(tree.path("c/RO.TXT").c_str(), &st);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  ASSERT_EQ(dos.setAttributes("C:\\RO.TXT", kAttrReadOnly), 0);
  ::stat(tree.path("c/RO.TXT").c_str(), &st);
  // 0222 covers the write bits of owner, group and others; read-only has to clear all three.
  EXPECT_FALSE(st.st_mode & 0222);
}

TEST_F(DosFiles, HiddenAndSystemAreStoredAndFilterSearches) {
  makeFile("C:\\PLAIN.TXT", "p");
  makeFile("C:\\HIDDEN.TXT", "h");
  auto s = dos.create("C:\\SYSTEM.TXT", kAttrSystem);
  ASSERT_TRUE(s);
  dos.close(s.value);
  tree.mkdir("c/sub");
  ASSERT_EQ(dos.setAttributes("C:\\HIDDEN.TXT", kAttrHidden), 0);
  // setAttributes() replaces the whole set, so the archive bit from creation is gone. create()
  // with an attribute adds the archive bit, as SYSTEM.TXT shows.
  EXPECT_EQ(dos.getAttributes("C:\\HIDDEN.TXT").value, kAttrHidden);
  EXPECT_EQ(dos.getAttributes("C:\\SYSTEM.TXT").value, kAttrSystem | kAttrArchive);
  uint8_t stored = 0;
  // Not every host file system keeps user attributes. Where the read fails, the stored byte is not
  // checked and the DOS view above has to do.
  if (::getxattr(tree.path("c/HIDDEN.TXT").c_str(), "user.lx.dosattr", &stored, 1) == 1) {
    EXPECT_EQ(stored, kAttrHidden);
  }

  // Joins the names in search order, each followed by a space. The expected strings are
  // alphabetical although the files are made in another order, so sorting is part of what is
  // tested.
  auto names = [&](uint8_t attr) {
    std::string out;
    SearchRecord rec;
    for (uint16_t e = dos.findFirst("C:\\*.*", attr, rec); e == 0; e = dos.findNext(rec))
      out += std::string(rec.name()) + " ";
    return out;
  };
  EXPECT_EQ(names(0), "PLAIN.TXT ");
  // The attribute mask widens a search: plain files still match and hidden ones are added. Only
  // the volume bit on its own, tested further down, leaves plain files out.
  EXPECT_EQ(names(kAttrHidden), "HIDDEN.TXT PLAIN.TXT ");
  EXPECT_EQ(names(kAttrDirectory), "PLAIN.TXT SUB ");
  EXPECT_EQ(names(kAttrHidden | kAttrSystem | kAttrDirectory),
            "HIDDEN.TXT PLAIN.TXT SUB SYSTEM.TXT ");
  EXPECT_EQ(names(kAttrVolume), "");
  // Later changes show in the next search of the same directory.
  ASSERT_EQ(dos.setAttributes("C:\\PLAIN.TXT", kAttrHidden), 0);
  makeFile("C:\\LATER.TXT", "l");
  EXPECT_EQ(names(0), "LATER.TXT ");
}

TEST_F(DosFiles, SearchRecordsAndDotEntries) {
  tree.mkdir("c/sub");
  tree.write("c/sub/a.txt", "12345");
  tree.write("c/sub/b.doc", "");
  // Nine characters before the dot and four after it do not fit 8.3, so no search may list this
  // file.
  tree.write("c/sub/long-name.text", "invisible");
  SearchRecord rec;
  ASSERT_EQ(dos.findFirst("C:\\SUB\\*.TXT", 0, rec), 0);
  EXPECT_EQ(rec.name(), "A.TXT");
  EXPECT_EQ(rec.size(), 5u);
  EXPECT_EQ(rec.attribute(), kAttrArchive);
  // "A.TXT" has five characters, so the byte at index 5 of the name field must be the terminating
  // zero.
  EXPECT_EQ(rec.bytes()[SearchRecord::kNameOffset + 5], 0);
  // Copied after the first hit. The copy must work with findNext() as the original does, and a
  // finished search keeps giving the same error.
  SearchRecord copy = rec;
  EXPECT_EQ(dos.findNext(rec), kErrNoMoreFiles);
  EXPECT_EQ(dos.findNext(rec), kErrNoMoreFiles);
  EXPECT_EQ(dos.findNext(copy), kErrNoMoreFiles);

  std::string all;
  for (uint16_t e = dos.findFirst("C:\\SUB\\*.*", kAttrDirectory, rec); e == 0;
       e = dos.findNext(rec))
    all += std::string(rec.name()) + " ";
  EXPECT_EQ(all, ". .. A.TXT B.DOC ");
  EXPECT_EQ(dos.findFirst("C:\\*.*", kAttrDirectory, rec), 0);
  EXPECT_EQ(rec.name(), "SUB");  // no dot entries in the root

  // No match in an existing directory and a missing directory are different errors.
  EXPECT_EQ(dos.findFirst("C:\\SUB\\*.EXE", 0, rec), kErrNoMoreFiles);
  EXPECT_EQ(dos.findFirst("C:\\NONE\\*.*", 0, rec), kErrPathNotFound);
  SearchRecord garbage;
  // A record that findFirst() never filled has to end the search with the ordinary error.
  garbage.bytes().fill(0xA5);
  EXPECT_EQ(dos.findNext(garbage), kErrNoMoreFiles);
}

TEST_F(DosFiles, DeviceInfoTellsConsoleFromRedirection) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  int master = -1, slave = -1;
  // A pseudo-terminal gives the test a real console device even when it is run without a terminal.
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  DosConfig cfg;
  // The index is the DOS handle: 0 and 2 are the terminal, 1 is the pipe, and -1 makes 3 the null
  // device.
  cfg.standardFds = {slave, pipeFds[1], slave, -1, -1};
  // reset() keeps the fixture's drive mapping; C:\F.TXT is created below without mapping C: again.
  dos.reset(cfg);
  EXPECT_EQ(dos.deviceInfo(0).value, 0x80D3);
  EXPECT_TRUE(dos.deviceInfo(0).value & kDevConsoleOut);
  EXPECT_FALSE(dos.deviceInfo(1).value & kDevIsDevice);
  EXPECT_TRUE(dos.deviceInfo(3).value & kDevNull);
  makeFile("C:\\F.TXT", "x");
  auto h = dos.open("C:\\F.TXT", kAccessRead);
  // For a file the low bits hold the drive number, 2 for C:.
  EXPECT_EQ(dos.deviceInfo(h.value).value, 2 | kDevNotWritten);
  EXPECT_EQ(dos.deviceInfo(h.value + 1).error, kErrInvalidHandle);
  EXPECT_EQ(dos.write(1, bytes("out")).value, 3);
  char got[3];
  EXPECT_EQ(::read(pipeFds[0], got, 3), 3);
  EXPECT_EQ(std::string(got, 3), "out");
  // A device name is accepted only if its directory exists, and there is no C:\SUB here.
  auto nul = dos.open("C:\\SUB\\NUL", kAccessReadWrite);
  EXPECT_EQ(nul.error, kErrPathNotFound);
  nul = dos.open("NUL", kAccessReadWrite);
  ASSERT_TRUE(nul);
  EXPECT_EQ(dos.write(nul.value, bytes("gone")).value, 4);
  EXPECT_EQ(dos.open("LPT1", kAccessWrite).error, kErrAccessDenied);
  // Put the default configuration in place before closing, so that the DOS handles do not refer to
  // closed descriptors.
  dos.reset({});
  for (int fd : {pipeFds[0], pipeFds[1], master, slave}) ::close(fd);
}

TEST_F(DosFiles, ClockEnvironmentAndSettings) {
  std::tm moment{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 1 January 1994. tm_wday stays 0, so the
  // weekday 6 below has to be worked out from the date.
  moment.tm_year = 94;
  moment.tm_mon = 0;
  moment.tm_mday = 1;
  moment.tm_hour = 12;
  dos.clock().freeze(moment);
  EXPECT_EQ(dos.getDate().year, 1994);
  EXPECT_EQ(dos.getDate().weekday, 6);  // Saturday
  EXPECT_EQ(dos.getTime().hour, 12);
  // DOS dates begin in 1980, and 1995 is not a leap year while 1996 is. A refused date or time
  // must be reported by false.
  EXPECT_FALSE(dos.clock().setDate(1979, 12, 31));
  EXPECT_FALSE(dos.clock().setDate(1995, 2, 29));
  EXPECT_TRUE(dos.clock().setDate(1996, 2, 29));
  EXPECT_FALSE(dos.clock().setTime(24, 0, 0, 0));
  EXPECT_TRUE(dos.clock().setTime(23, 59, 58, 0));
  EXPECT_EQ(packDate(dos.clock().date()), packDate({1996, 2, 29}));
  EXPECT_EQ(dos.clock().time().second, 58);
  dos.clock().freeze(std::nullopt);
  EXPECT_TRUE(dos.clock().setDate(2001, 5, 6));
  // The clock is running again, so only the year is compared; the day could change at midnight.
  EXPECT_EQ(dos.clock().date().year, 2001);

  DosConfig cfg;
  cfg.programPath = "C:\\LUMAREX\\LXDOS.EXE";
  cfg.environment = {{"PATH", "C:\\DOS"}, {"Temp", "C:\\TMP"}};
  dos.reset(cfg);
  // Version, country and share are not set in cfg, so these are the defaults.
  EXPECT_EQ(dos.version().major, 6);
  EXPECT_EQ(dos.version().minor, 22);
  EXPECT_EQ(dos.countryCode(), 49);
  EXPECT_FALSE(dos.sharePresent());
  EXPECT_EQ(dos.programPath(), "C:\\LUMAREX\\LXDOS.EXE");
  // Variable names ignore case both ways: "path" finds PATH, and "TEMP" finds the entry given as
  // "Temp".
  EXPECT_EQ(dos.environment("path").value_or(""), "C:\\DOS");
  EXPECT_EQ(dos.environment("TEMP").value_or(""), "C:\\TMP");
  EXPECT_FALSE(dos.environment("COMSPEC"));
}

}  // namespace
}  // namespace lx::dos
