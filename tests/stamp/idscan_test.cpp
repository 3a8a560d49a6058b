// idscan as a program on a workstation of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "tests/packing/run_tool.h"

namespace lx::tooltest {
namespace {

using namespace std::string_literals;

const std::string kBanner = "IDSCAN 1.00d (c) 1995 Lumarex\r\n";

// XORs the little-endian 16-bit words. An odd last byte is left out: the bytes 01 02 03 give 0201.
std::string checksumOf(const std::string& data) {
  uint16_t sum = 0;
  for (size_t i = 0; i + 1 < data.size(); i += 2)
    sum ^= static_cast<uint16_t>(static_cast<uint8_t>(data[i]) | static_cast<uint8_t>(data[i + 1])
                                                                     << 8);
  char hex[5];
  std::snprintf(hex, sizeof hex, "%04X", sum);
  return hex;
}

// Scanning its own binary checks that the program reports the stamp and not the key words it
// searches for.
TEST(Idscan, OnItselfFindsItsStampAndNotItsKeys) {
  Workstation ws;
  const std::string self = readAll(LX_BIN_DIR "/idscan");
  ASSERT_FALSE(self.empty());
  // The host binary is copied under a DOS name; the command omits .EXE, so the default extension
  // is tested too.
  writeAll(ws.c() / "IDSCAN.EXE", self);
  const ToolRun r = ws.run("idscan", "idscan");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + "\r\nIDSCAN.EXE\r\n" +
                       "  Version\xFA\xFA\xFA: 1.00d IDSCAN.EXE (0102)\r\n" +
                       "  Copyright\xFA: (c) 1995 Lumarex\r\n" +
                       "  Checksum\xFA\xFA: " + checksumOf(self) + "\r\n\r\n");
}

// ACROSS.EXE puts the key at offset 1020, over the 1024-byte block edge. OTHER.TXT holds a stamp
// but does not match the pattern, so it must be absent from the listing.
TEST(Idscan, ShortListingOfEveryMatch) {
  Workstation ws;
  writeAll(ws.c() / "ACROSS.EXE", std::string(1020, 'x') + "VeRsIoN=2.0 ACROSS.EXE (0007)\0"s +
                                      "CoPyRiGhT=(c) x\0"s + std::string(3000, 'y'));
  writeAll(ws.c() / "EMPTY.EXE", "");
  writeAll(ws.c() / "ODD.EXE", "\x01\x02\x03"s);
  writeAll(ws.c() / "OTHER.TXT", "VeRsIoN=no\0"s);
  // A directory matches the pattern but cannot be opened; it gets its own message and the exit
  // code stays 0.
  std::filesystem::create_directory(ws.c() / "SUB.EXE");
  const ToolRun r = ws.run("idscan", "*.exe /V");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "ACROSS.EXE    [" + checksumOf(readAll(ws.c() / "ACROSS.EXE")) +
                       "] Version: 2.0 ACROSS.EXE (0007)\r\n"
                       "EMPTY.EXE     [0000] Version: \r\n"
                       "ODD.EXE       [0201] Version: \r\n"
                       "Unable to open SUB.EXE\r\n");
}

TEST(Idscan, DefaultExtensionsAndHugeFiles) {
  Workstation ws;
  std::string nlm(400, '\0');
  // Each replacement is as long as the part it replaces, which keeps the later offsets. The text
  // at 130 starts with its length, 12, and supplies the version; the key at 200 is followed by #
  // and two numbers.
  nlm.replace(130, 14, "\x0cLumarex 3.01\0"s);
  nlm.replace(200, 10, "VeRsIoN#\x03\x01"s);
  nlm.replace(250, 16, "CoPyRiGhT=\x05(c)L\0"s);
  writeAll(ws.c() / "FAX.NLM", nlm);
  const ToolRun r = ws.run("idscan", "fax /v");
  EXPECT_EQ(r.out, "FAX.NLM       [" + checksumOf(nlm) + "] Version: Lumarex 3.01\r\n");

  // The comma expression creates the file before it is resized. The added 20 MiB read as zeros, so
  // the checksum is 0000.
  std::filesystem::resize_file((writeAll(ws.c() / "BIG.DLL", ""), ws.c() / "BIG.DLL"), 20u << 20);
  const ToolRun big = ws.run("idscan", "big");
  EXPECT_EQ(big.exitCode, 0);
  EXPECT_NE(big.out.find("BIG.DLL\r\n"), std::string::npos);
  EXPECT_NE(big.out.find("  Checksum\xFA\xFA: 0000\r\n"), std::string::npos);
}

TEST(Idscan, ProgressDotsOnlyOnATerminal) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  Workstation ws;
  std::filesystem::resize_file((writeAll(ws.c() / "BIG.EXE", ""), ws.c() / "BIG.EXE"), 3u << 20);
  // script(1) gives the program a pseudo-terminal; the listing reaches it as UTF-8.
  const ToolRun tty = ws.shell("script -qec \"'" LX_BIN_DIR "/idscan' big\" /dev/null");
  const std::string progress = "\rBIG.EXE : " + std::string(31, '.');
  // After the dots the program returns to the line start, writes blanks over the progress and
  // returns again. The string progress begins with \r, which takes no column, hence size() - 1
  // blanks.
  EXPECT_NE(tty.out.find(progress + "\r" + std::string(progress.size() - 1, ' ') + "\rBIG.EXE\r"),
            std::string::npos);
  EXPECT_NE(tty.out.find("  Version\u00B7\u00B7\u00B7: "), std::string::npos);
  const ToolRun file = ws.run("idscan", "big");
  EXPECT_EQ(file.out.find(" : "), std::string::npos);
}

TEST(Idscan, MessagesAndHelp) {
  Workstation ws;
  const ToolRun missing = ws.run("idscan", "nix.exe");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, kBanner + "\r\nNIX.EXE: Path or File not found\r\n");
  // With /v the banner and the blank line before the message are left out.
  EXPECT_EQ(ws.run("idscan", "nix /v").out, "NIX: Path or File not found\r\n");
  const std::string help = kBanner +
                           "Syntax: idscan Filename [.ext] [/v]\r\n"
                           "        [/v]   List only version-information\r\n"
                           "        [.ext] Default extension is .EXE\r\n";
  for (const char* args : {"", "x ?"}) {
    const ToolRun r = ws.run("idscan", args);
    EXPECT_EQ(r.exitCode, 1) << args;
    EXPECT_EQ(r.out, help) << args;
  }
}

// A shell's wildcard hands host paths: each is listed under the name given, and the four
// programs of the suite that carry a stamp show theirs.
TEST(Idscan, HostPathsListTheStampsOfTheSuitesPrograms) {
  Workstation ws;
  const std::string bin = LX_BIN_DIR;
  // The quotes protect the directory while the * stays outside them, so the shell expands it.
  const ToolRun r = ws.shell("'" + bin + "/idscan' '" + bin + "'/* /v");
  EXPECT_EQ(r.exitCode, 0);
  const struct {
    const char* program;
    const char* version;
  } stamps[] = {{"LXDOS", "3.01a LXDOS.EXE (0115)"},
                {"LXINSTALL", "3.01a INSTALL.EXE (0101)"},
                {"LXSETUP", "3.01a SETUP.EXE (0100)"},
                {"IDSCAN", "1.00d IDSCAN.EXE (0102)"}};
  for (const auto& s : stamps) {
    const std::string path = bin + "/" + s.program;
    std::string upperPath;
    // Listings show the path in upper case. The cast matters because toupper is undefined for
    // negative char values.
    for (char c : path) upperPath += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(r.out.find(upperPath + " ["), std::string::npos) << s.program << "\n" << r.out;
    EXPECT_NE(r.out.find("] Version: " + std::string(s.version) + "\r\n"), std::string::npos)
        << s.program << "\n" << r.out;
  }
  // The ./ makes this a host path, so the message is the one for a failed open rather than a
  // failed search.
  const ToolRun missing = ws.run("idscan", "./NIX.EXE");
  EXPECT_EQ(missing.out, kBanner + "\r\nUnable to open ./NIX.EXE\r\n");
}

}  // namespace
}  // namespace lx::tooltest
