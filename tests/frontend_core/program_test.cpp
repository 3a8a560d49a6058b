// The pure start steps: program directory, DOS version, configuration text and the
// configuration file; the exit texts, the console block order and the broadcast title.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/core/broadcast.h"
#include "frontend/core/console.h"
#include "frontend/core/exit_handling.h"
#include "frontend/core/program.h"
#include "frontend/core/session.h"
#include "platform/dos/dos.h"
#include "shared/cp437.h"
#include "tests/frontend_core/fixture.h"

namespace lx::core {
namespace {

using namespace lx::literals;

// The directory is what stands before the file name and ends in one backslash. A bare drive as in
// F:LXDOS.EXE gives the root of that drive, and a path without a drive is joined to the current
// directory. Blanks are dropped and a doubled backslash becomes one, so "MY DIR\\" turns into
// "MYDIR\".
TEST(ProgramDirectory, FromTheProgramPath) {
  struct Case {
    const char* path;
    const char* current;
    const char* expected;
  } cases[] = {
      {"C:\\LUMAREX\\LXDOS.EXE", "C:\\", "C:\\LUMAREX\\"},
      {"F:LXDOS.EXE", "C:\\", "F:\\"},
      {"C:\\LXDOS.EXE", "C:\\", "C:\\"},
      {"LXDOS.EXE", "C:\\WORK", "C:\\WORK\\"},
      {"BIN\\LXDOS.EXE", "C:\\WORK\\", "C:\\WORK\\BIN\\"},
      {"C:\\MY DIR\\\\LXDOS.EXE", "C:\\", "C:\\MYDIR\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramDirectory(c.path, c.current), c.expected) << c.path;
  // Uncut, this directory would have 84 characters: 3 for the root, 80 letters and the closing
  // backslash. The result must stop at exactly kProgramDirMax.
  std::string deep = "C:\\" + std::string(80, 'A') + "\\LXDOS.EXE";
  EXPECT_EQ(ProgramDirectory(deep, "C:\\").size(), kProgramDirMax);
}

// A program path without a drive is taken below the current directory of the current
// drive, as DOS names it (function 47h gives it without drive and leading backslash).
TEST(ProgramDirectory, PathWithoutDriveIsBelowTheCurrentDirectory) {
  test::PcFixture pc;
  // Drive C is mapped below to the parent of the program directory, so this folder is
  // C:\LUMAREX\BIN and the next one C:\BIN.
  std::filesystem::create_directories(pc.programDir() / "BIN");
  std::filesystem::create_directories(pc.programDir().parent_path() / "BIN");
  struct Case {
    const char* current;
    const char* expected;
  } cases[] = {{"\\LUMAREX", "C:\\LUMAREX\\BIN\\"}, {"\\", "C:\\BIN\\"}};
  for (const Case& c : cases) {
    dos::DosConfig config;
    config.programPath = "BIN\\LXDOS.EXE";
    dos::Dos& d = dos::machineDos();
    // Each case starts from a reset DOS, so the drive must be mapped and selected again before the
    // directory can be changed on it. DOS counts drives from 0 here, which makes 2 drive C.
    d.reset(config);
    d.mapDrive(2, dos::DriveMapping::host(pc.programDir().parent_path().string()));
    d.selectDrive(2);
    ASSERT_EQ(d.changeDirectory(c.current), 0) << c.current;
    DetermineProgramDirectory();
    EXPECT_EQ(program().programDir, c.expected) << c.current;
  }
}

TEST(DosVersion, ThreeTenIsTheFirstAccepted) {
  EXPECT_FALSE(DosVersionAccepted(DosVersionWord(3, 0)));
  // The minor number counts as a whole number and not as a decimal fraction: 3.9 is below 3.10.
  // 2.11 is refused although its minor number is larger, because the major number decides first.
  EXPECT_FALSE(DosVersionAccepted(DosVersionWord(3, 9)));
  EXPECT_TRUE(DosVersionAccepted(DosVersionWord(3, 10)));
  EXPECT_TRUE(DosVersionAccepted(DosVersionWord(6, 22)));
  EXPECT_FALSE(DosVersionAccepted(DosVersionWord(2, 11)));
}

TEST(ConfigurationText, KeysAndValues) {
  // SERVER wins over APINAME wherever it stands, and of two SERVER entries the first counts. A
  // value ends at a blank or a line end, so a blank right after the equals sign leaves it empty.
  // Results are in capitals, umlauts included: 81h becomes 9Ah in code page 437.
  struct Case {
    const char* commandLine;
    const char* ini;
    const char* server;
  } cases[] = {
      {"server=lumarex", "", "LUMAREX"},
      {"", "SERVER=FAX1\r\nSERVER=FAX2\r\n", "FAX1"},
      {"", "APINAME=ERSTER SERVER=ZWEITER", "ZWEITER"},
      {"APINAME=NUR", "", "NUR"},
      {"SERVER= LUMAREX", "", ""},
      {"SERVER=FAX1 und mehr", "", "FAX1"},
      {"", "", ""},
      {"", "irgendwas", ""},
      {"", "SERVER=FAX1\x1A", "FAX1"},  // a DOS text file ends at Ctrl-Z
      {"", "SERVER=FAX1\nSERVER=FAX2", "FAX1"},
      {"APINAME=A", "SERVER=B", "A"},  // a command line keeps the file unread
      {"server=m\x81ller", "",
       "M\x9A"
       "LLER"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConfiguredServer(ParameterText(c.commandLine, c.ini)), c.server) << c.commandLine;
  EXPECT_EQ(ParameterText(std::string(300, 'a'), "").size(), kParameterMax);
}

TEST(ConfigurationFile, AnyContentIsReadSafely) {
  test::PcFixture pc;
  EXPECT_EQ(ReadIniStart(program().programDir), "");
  pc.writeFile("LXDOS.INI", "SERVER=FAX1");  // no line end
  EXPECT_EQ(ConfiguredServer(ParameterText("", ReadIniStart(program().programDir))), "FAX1");
  // Only the start of a 10 MB file may be read. The 12 replaced characters are one whole line, and
  // its blank ends the value before the filler begins.
  std::string big(10 << 20, 'x');
  big.replace(0, 12, "SERVER=BIG \n");
  pc.writeFile("LXDOS.INI", big);
  std::string start = ReadIniStart(program().programDir);
  EXPECT_LE(start.size(), kParameterMax + 2);
  EXPECT_EQ(ConfiguredServer(ParameterText("", start)), "BIG");
  std::string binary(4096, '\0');
  // Since 7 is odd, the products run through all 256 byte values in every 256 bytes, zero and
  // Ctrl-Z among them.
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
  pc.writeFile("LXDOS.INI", binary);
  EXPECT_LE(ParameterText("", ReadIniStart(program().programDir)).size(), kParameterMax);
}

TEST(ExitTexts, FatalWindowShowsCodeAndAddress) {
  EXPECT_EQ(FatalErrorText(11, 0, 0),
            "Es ist ein schwerer Fehler aufgetreten.\xFCProgramm wird abgebrochen!\xFC"
            "Fehler\xFA: ~11~\xFC"
            "Addr\xFA\xFA\xFA: ~0000:0000~");
  // Segment and offset are printed as four lower-case hex digits with leading zeros, while the
  // error code is decimal.
  EXPECT_NE(FatalErrorText(204, 0x1A2B, 0x00ff).find("~1a2b:00ff~"), std::string::npos);
}

TEST(ConsoleBlocks, ZeroAndOneOnceThenTwoToEight) {
  uint16_t block = 0;
  std::string order;
  // Nine calls give 0 to 8, seven more give 2 to 8, and the seventeenth shows the second return to
  // 2.
  for (int i = 0; i < 17; ++i) {
    order += static_cast<char>('0' + block);
    block = NextConsoleBlock(block);
  }
  EXPECT_EQ(order, "01234567823456782");
}

TEST(BroadcastTitle, NumberAndMarkup) {
  // The length is given because the text ends in a zero byte: 22 characters, then 02h, "c" and 00h
  // make 25. The literal is split after \x02 since "c" is a hex digit and would be taken into the
  // escape.
  EXPECT_EQ(BroadcastTitle(2), std::string(" NOVELL BROADCAST (2) \x02"
                                           "c\x00",
                                           25));
}

}  // namespace
}  // namespace lx::core
