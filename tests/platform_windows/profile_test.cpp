// The profile functions: lookups, buffer rules and edits of WIN.INI.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/ini_text.h"
#include "platform/windows/profile.h"
#include "tests/platform_windows/windows_fixture.h"

namespace lx::testing {
namespace {

using win::GetProfileString;
using win::WriteProfileString;

// Holds the awkward cases the tests look up: blanks around names and values, quotes, an empty
// value, a commented key, a doubled key, a line without an equals sign and a second [windows]
// section.
constexpr const char* kIni =
    "; Windows settings\r\n"
    "[windows]\r\n"
    "  Load = clock.exe  \r\n"
    "device=Old,DRV,LPT1:\r\n"
    "run=\"  quoted  \"\r\n"
    "empty=\r\n"
    ";device=commented\r\n"
    "\r\n"
    "[Devices]\r\n"
    "Printer=DRV,LPT1:\r\n"
    "Printer=second\r\n"
    "noequals\r\n"
    "\r\n"
    "[windows]\r\n"
    "late=ignored\r\n";

class ProfileTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // The base set-up leaves no WIN.INI, so each test of this class starts from this text whatever
    // the others wrote.
    setWinIni(kIni);
  }
};

TEST_F(ProfileTest, ReadsValuesAsWindowsDoes) {
  struct Case {
    const char* section;
    const char* key;
    const char* deflt;
    int size;
    std::string value;
    int result;
  };
  // The result is the length without the closing zero. With size 6, "clock.exe" is cut to "clock"
  // plus the zero and gives 5; with size 1 there is room for the zero alone.
  const std::vector<Case> cases = {
      {"windows", "load", "", 64, "clock.exe", 9},           // names without case, value trimmed
      {"WINDOWS", "  LOAD ", "", 64, "clock.exe", 9},        // blanks around names ignored
      {"windows", "run", "", 64, "  quoted  ", 10},          // one pair of quotes removed
      {"windows", "empty", "def", 64, "", 0},                // present but empty: no default
      {"windows", "missing", "def", 64, "def", 3},           // absent: the default
      {"nosection", "load", ";", 64, ";", 1},
      {"windows", "late", "-", 64, "-", 1},                  // the first section counts
      {"devices", "printer", "", 64, "DRV,LPT1:", 9},        // the first entry counts
      {"windows", "load", "", 6, "clock", 5},                // cut to size - 1
      {"windows", "load", "", 1, "", 0},
      {"windows", "missing", "default", 4, "def", 3},        // the default is cut too
      {"windows", "device", "", 64, "Old,DRV,LPT1:", 13},    // a commented twin does not count
  };
  for (const Case& c : cases) {
    std::array<char, 64> buf;
    // The filling makes a missing closing zero visible; a buffer of zeros would hide it.
    buf.fill('#');
    int n = GetProfileString(c.section, std::string_view(c.key), c.deflt,
                             std::span<char>(buf.data(), static_cast<size_t>(c.size)));
    EXPECT_EQ(n, c.result) << c.section << "/" << c.key << " size " << c.size;
    EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(n)), c.value) << c.key;
    EXPECT_EQ(buf[static_cast<size_t>(n)], '\0') << c.key;
  }
  // With size 0 not even the closing zero may be written.
  std::array<char, 4> none{'#', '#', '#', '#'};
  EXPECT_EQ(GetProfileString("windows", std::string_view("load"), "", std::span<char>(none.data(), 0)), 0);
  EXPECT_EQ(none[0], '#');
}

TEST_F(ProfileTest, ListsTheKeysOfASectionWithinTheBuffer) {
  std::array<char, 64> buf{};
  int n = GetProfileString("windows", std::nullopt, "", buf);
  // Without a key the names come back, a zero after each and one more at the end: 5 + 7 + 4 + 6 =
  // 22, and the final zero is not counted. The commented key and the second [windows] section do
  // not appear.
  EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(n + 1)), std::string("Load\0device\0run\0empty\0\0", 23));
  EXPECT_EQ(n, 22);
  // Ten bytes must keep room for two closing zeros, so "Load", its zero and "dev" fill the first 8
  // and the result is size - 2.
  std::array<char, 10> small{};
  n = GetProfileString("windows", std::nullopt, "", small);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(std::string(small.data(), 10), std::string("Load\0dev\0\0", 10));
}

TEST_F(ProfileTest, WritesReplaceAddAndDeleteKeepingTheRest) {
  // A replaced line stays in its place but takes the caller's spelling of the key. A new key goes
  // after the section's last entry, ahead of the blank line, and a new section goes to the end of
  // the file after a blank line.
  EXPECT_TRUE(WriteProfileString("WINDOWS", "DEVICE", "New,DRV,LPT2:"));
  EXPECT_TRUE(WriteProfileString("devices", "Fax", "FAX,SERVER"));
  EXPECT_TRUE(WriteProfileString("windows", "run", std::nullopt));
  EXPECT_TRUE(WriteProfileString("New Section", "key", "v"));
  // Deleting a key or section that is not there succeeds and changes nothing.
  EXPECT_TRUE(WriteProfileString("windows", "absent", std::nullopt));
  EXPECT_TRUE(WriteProfileString("absent", std::nullopt, std::nullopt));
  EXPECT_EQ(winIni(),
            "; Windows settings\r\n"
            "[windows]\r\n"
            "  Load = clock.exe  \r\n"
            "DEVICE=New,DRV,LPT2:\r\n"
            "empty=\r\n"
            ";device=commented\r\n"
            "\r\n"
            "[Devices]\r\n"
            "Printer=DRV,LPT1:\r\n"
            "Printer=second\r\n"
            "noequals\r\n"
            "Fax=FAX,SERVER\r\n"
            "\r\n"
            "[windows]\r\n"
            "late=ignored\r\n"
            "\r\n"
            "[New Section]\r\n"
            "key=v\r\n");
  EXPECT_TRUE(WriteProfileString("devices", std::nullopt, std::nullopt));
  EXPECT_EQ(winIni().find("Printer"), std::string::npos);
  // Deleting [Devices] must stop at the next header and leave the section behind it whole.
  EXPECT_NE(winIni().find("[windows]\r\nlate=ignored\r\n"), std::string::npos);
}

// A profile is replaced only once its new text is written in full: where the work file
// beside it cannot be written, the write fails and WIN.INI keeps every byte.
TEST_F(ProfileTest, AWriteThatCannotCompleteLeavesTheFileAsItWas) {
  // A directory takes the name, so no file can be opened there.
  tree.mkdir("c/WINDOWS/WIN.$$$");  // nothing can be written at the work file's name
  std::string before = winIni();
  EXPECT_FALSE(WriteProfileString("windows", "device", "New,DRV,LPT2:"));
  EXPECT_EQ(winIni(), before);
  std::filesystem::remove(tree.path("c/WINDOWS/WIN.$$$"));
  EXPECT_TRUE(WriteProfileString("windows", "device", "New,DRV,LPT2:"));
  EXPECT_NE(winIni().find("device=New,DRV,LPT2:\r\n"), std::string::npos);
  // A finished write leaves no work file behind.
  EXPECT_FALSE(tree.exists("c/WINDOWS/WIN.$$$"));
}

TEST_F(ProfileTest, RefusesNamesAndValuesTheFileCannotHold) {
  std::string before = winIni();
  // Written out, these would read back as something else: a bracket closes the section header
  // early, an equals sign ends the key, a leading semicolon makes the line a comment and a line
  // break in the value starts a new entry. Empty names are refused as well.
  EXPECT_FALSE(WriteProfileString("win]dows", "k", "v"));
  EXPECT_FALSE(WriteProfileString("", "k", "v"));
  EXPECT_FALSE(WriteProfileString("windows", "a=b", "v"));
  EXPECT_FALSE(WriteProfileString("windows", "", "v"));
  EXPECT_FALSE(WriteProfileString("windows", ";k", "v"));
  EXPECT_FALSE(WriteProfileString("windows", "k", "two\r\nlines"));
  EXPECT_EQ(winIni(), before);
}

TEST_F(WindowsTest, AMissingWinIniReadsEmptyAndIsCreatedByAWrite) {
  EXPECT_EQ(win::ProfileString("windows", "load", "none", 32), "none");
  // There is nothing to delete, so this succeeds without creating the file.
  EXPECT_TRUE(WriteProfileString("windows", "load", std::nullopt));
  EXPECT_FALSE(tree.exists("c/WINDOWS/WIN.INI"));
  EXPECT_TRUE(WriteProfileString("windows", "load", "x.exe"));
  EXPECT_EQ(winIni(), "[windows]\r\nload=x.exe\r\n");
}

// A caller with a C buffer sees a value up to its first zero byte.
TEST_F(WindowsTest, AProfileStringEndsAtAZeroByteInTheFile) {
  // The length is given because a string built from the literal alone would end at the zero byte;
  // the 26 bytes include "junk" and the line end.
  setWinIni(std::string("[LXWIN]\r\nServer=FS1\0junk\r\n", 26));
  EXPECT_EQ(win::ProfileString("LXWIN", "Server", "", 80), "FS1");
}

TEST_F(WindowsTest, PrivateProfilesLieInTheWindowsDirectoryUnlessNamedByPath) {
  EXPECT_TRUE(win::WritePrivateProfileString("Groups", "Group1", "A.GRP", "PROGMAN.INI"));
  EXPECT_TRUE(win::WritePrivateProfileString("s", "k", "v", "C:\\OTHER.INI"));
  EXPECT_EQ(tree.read("c/WINDOWS/PROGMAN.INI"), "[Groups]\r\nGroup1=A.GRP\r\n");
  EXPECT_EQ(tree.read("c/OTHER.INI"), "[s]\r\nk=v\r\n");
  // The file name is matched without case, as section and key are.
  EXPECT_EQ(win::PrivateProfileString("groups", "group1", "", 80, "progman.ini"), "A.GRP");
}

TEST(IniText, KeepsLineEndsAndStopsAtCtrlZ) {
  // Ctrl-Z ends the text: what follows is neither found nor written back. The added line takes the
  // line end already used in the file.
  win::IniText lf("[a]\nk=1\n\x1A[b]\nk=2\n");
  EXPECT_FALSE(lf.hasSection("b"));
  lf.set("a", "j", "2");
  EXPECT_EQ(lf.text(), "[a]\nk=1\nj=2\n");
  win::IniText cr("[a]\rk=1");
  EXPECT_EQ(cr.value("a", "k"), "1");
  // A last line without an end is given one, in the file's own style, even when nothing was set.
  EXPECT_EQ(cr.text(), "[a]\rk=1\r");
}

TEST(IniText, DeletingLeavesNoTwinBehind) {
  // Lookups take the first of two equal names, so deleting just that one would bring the second to
  // light. Both k lines and both spellings of the section have to go.
  win::IniText ini("[LUMAREX]\r\na=1\r\n[x]\r\nk=1\r\nk=2\r\n[lumarex]\r\nb=2\r\n");
  ini.removeKey("x", "K");
  ini.removeSection("Lumarex");
  EXPECT_EQ(ini.text(), "[x]\r\n");
}

}  // namespace
}  // namespace lx::testing
