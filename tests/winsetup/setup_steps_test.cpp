// The setup's pieces that compute: the load line, the server name of SETUP.INF, the
// percent, the execute strings.
#include <gtest/gtest.h>

#include "winsetup/file_copy.h"
#include "winsetup/program_group.h"
#include "winsetup/setup_dialogs.h"
#include "winsetup/setup_inf.h"
#include "winsetup/setup_texts.h"
#include "winsetup/win_ini_steps.h"

namespace lx::winsetup {
namespace {

// Entries are compared by file name, whatever their directory or case, and the new one is put at
// the end, so running the setup again does not add it twice.
TEST(LoadLine, TheFrontEndReplacesEveryEarlierEntry) {
  struct Case {
    const char* load;
    const char* result;
  };
  // An equals sign joins further text to an entry: in "x.exe=c:\lxwin.exe=y.exe z" everything from
  // the first "=" to the blank goes, and x.exe and z stay. The last case shows that the remaining
  // text is put in lower case but its double blank is kept.
  for (const Case& c : std::vector<Case>{
           {"C:\\OLD\\LXWIN.EXE clock.exe", "clock.exe lxwin.exe"},
           {"", "lxwin.exe"},
           {"clock.exe", "clock.exe lxwin.exe"},
           {"a.exe lxwin.exe b.exe F:\\X\\LxWin.Exe", "a.exe b.exe lxwin.exe"},
           {"a.exe=c:\\lxwin.exe", "a.exe lxwin.exe"},
           {"x.exe=c:\\lxwin.exe=y.exe z", "x.exe z lxwin.exe"},
           {"A.EXE  B.EXE", "a.exe  b.exe lxwin.exe"},
       })
    EXPECT_EQ(LoadValueWithFrontEnd(c.load), c.result) << c.load;
}

TEST(SetupInf, TheFirstServerLineNamesTheServer) {
  EXPECT_EQ(ServerNameFromLog("\xFE INSTALL started\r\nWARNING: Path already exists (FS1\\SYS:LUMAREX)\r\n"
                              "Server = fs1 ; comment\r\nSERVER=FS2\r\n"),
            "FS1");
  // A line that starts with a semicolon does not count, and the last line needs no line end. The
  // umlauts are read as CP437 and come out as ANSI capitals: 84, 94, 81 become C4, D6, DC.
  EXPECT_EQ(ServerNameFromLog("; SERVER=NO\r\nHALT: x\r\nserver=gr\x84\x94\x81n"), "GR\xC4\xD6\xDCN");
  EXPECT_EQ(ServerNameFromLog("no server here\r\n"), "");
  EXPECT_EQ(ServerNameFromLog(""), "");
}

// The result is cut, not rounded: 1 of 3 gives 33. 3 of 2 would be 150 and is limited, and a total
// of 0 is answered without dividing.
TEST(CopyPercent, NeverAbove100) {
  EXPECT_EQ(CopyPercent(0, 10), 0);
  EXPECT_EQ(CopyPercent(1, 3), 33);
  EXPECT_EQ(CopyPercent(3, 2), 100);  // an 8192-byte file counts three reads for two blocks
  EXPECT_EQ(CopyPercent(1, 0), 100);  // only empty files
}

// The string table and the closing dialog's text in the ANSI code page.
TEST(SetupTexts, AreTheirAnsiBytes) {
  struct Case {
    std::string_view text;
    const char* bytes;
  };
  // The literals are split after \xFC because a hex escape takes in every hex digit that follows:
  // the "b" of "berschrieben" would otherwise become part of the number.
  for (const Case& c : std::vector<Case>{
           {kTextFile, "Datei"},
           {kTextIncomplete, "nicht vollst\xE4ngig kopiert."},
           {kTextNotCreatable, "kann nicht erstellt werden."},
           {kTextNotFound, "nicht gefunden."},
           {kTextHelpTitle, "Lumarex Hilfe"},
           {kTextWarning, "Warnung"},
           {kTextOverwrite,
            "Die Datei mit dem Namen %s existiert bereits.\x0ASoll diese Datei \xFC"
            "berschrieben werden"},
           {ClosingDialog().controls.at(0).text,
            "Das Frontend f\xFCr Zelko Lumarex wurde ordnungsgem\xE4\xDF auf diesem Rechner "
            "eingerichtet.\x0ASie sollten Windows jetzt neu starten, damit die \xC4nderungen "
            "wirksam werden."},
       })
    EXPECT_EQ(c.text, c.bytes);
}

// The old icons are deleted before the new ones are added, so a repeated setup does not leave them
// twice, and the group is created and shown before AddItem fills it. File names are appended
// directly to the directory, which therefore must end in a backslash.
TEST(GroupCommands, TheFiveStrings) {
  EXPECT_EQ(GroupCommands("Zelko Lumarex", "C:\\WINDOWS\\"),
            (std::vector<std::string>{
                "[ShowGroup(Zelko Lumarex, 1)][DeleteItem(Zelko Lumarex)]",
                "[DeleteItem(Lumarex Hilfe)]",
                "[CreateGroup(Zelko Lumarex)][ShowGroup(Zelko Lumarex, 1)]",
                "[AddItem(C:\\WINDOWS\\LXWIN.EXE, Zelko Lumarex)]",
                "[AddItem(C:\\WINDOWS\\LXWIN.HLP, Lumarex Hilfe)]",
            }));
  // A name with the command syntax in it stays one argument.
  EXPECT_EQ(GroupCommands("Fax)][DeleteGroup(Main", "C:\\W\\")[2],
            "[CreateGroup(\"Fax)][DeleteGroup(Main\")][ShowGroup(\"Fax)][DeleteGroup(Main\", 1)]");
}

}  // namespace
}  // namespace lx::winsetup
