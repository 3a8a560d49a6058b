// File, path and drive selection on temporary drives: the entries and their texts,
// hidden files, the entry limit, changing directories, choosing, the path line, the typed
// path, the drive list from the drive table and the equipment word, unreadable folders,
// and the directories made current again on closing.
#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "shared/cp437.h"
#include "tests/platform_dos/temp_tree.h"
#include "tk_fixture.h"
#include "toolkit/drive_select.h"
#include "toolkit/file_select.h"
#include "toolkit/path_select.h"

namespace lx {
namespace {

// Runs the file, path and drive selections against two temporary host folders mapped as C: and D:.
// A test queues its keys on screen first and then calls RunModal or a Select function, which
// consumes them; afterwards it compares the list's own CurDir with the directory DOS holds. These
// two differ on purpose: the list remembers where the user went, while closing it puts the start
// directory and drive back. Drive numbers count from 0 in mapDrive, selectDrive and currentDrive,
// so 2 is C:.
class SelectTest : public TkTest {
 protected:
  // The base class must come first because it resets the machine. The folders exist before they
  // are mapped, and the hidden attribute is set last because it goes through the DOS path
  // C:\HIDDEN.TXT, which needs the mapping and the file.
  void SetUp() override {
    TkTest::SetUp();
    dos::Dos& d = dos::machineDos();
    d.reset({});
    for (uint8_t i = 0; i < 26; ++i) d.unmapDrive(i);
    tree.mkdir("c/A/B");
    tree.mkdir("c/SUB");
    tree.mkdir("d/DATEN");
    tree.write("c/README.TXT", "hallo");
    tree.write("c/NOEXT", "123");
    tree.write("c/HIDDEN.TXT", "x");
    tree.write("c/SUB/BRIEF.TXT", "brief");
    tree.write("c/SUB/LISTE.DAT", "d");
    tree.write("d/D.TXT", "dd");
    d.mapDrive(2, dos::DriveMapping::host(tree.path("c")));
    d.mapDrive(3, dos::DriveMapping::host(tree.path("d")));
    d.selectDrive(2);
    d.changeDirectory("\\");
    ASSERT_EQ(d.setAttributes("C:\\HIDDEN.TXT", dos::kAttrHidden), 0);
  }
  // The mappings point into tree, which lives until the fixture object is destroyed, so they are
  // removed here while its paths still exist. The DOS object is shared by the tests and would
  // otherwise carry them into the next one.
  void TearDown() override {
    dos::Dos& d = dos::machineDos();
    for (uint8_t i = 0; i < 26; ++i) d.unmapDrive(i);
    d.reset({});
    TkTest::TearDown();
  }
  static std::vector<std::string> names(const TFileList& l) {
    std::vector<std::string> v;
    for (const TFileEntry& e : l.Entries()) v.push_back(std::string(e.Name));
    return v;
  }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  // The mask clears bit 0, which says that floppy drives are present, and bits 6 and 7, which hold
  // their number less one. Two drives give 1 | (1 << 6) = 41h and none leaves the three bits
  // clear. Two bits hold at most four drives; a larger n would spill into bit 8.
  void setFloppies(int n) {
    uint16_t eq = pc::machine().bios.u16(pc::bda::kEquipment) & 0xFF3E;
    if (n > 0) eq = static_cast<uint16_t>(eq | 1 | ((n - 1) << 6));
    pc::machine().bios.set16(pc::bda::kEquipment, eq);
  }
  testing::TempTree tree;
};

// The text is 25 columns wide: the name from column 0, the extension from column 9 and a 7-column
// field at 18, right-aligned. A size of 1234567 fills that field completely. The entry \"..\" must
// not be split at its dots as A.B is.
TEST_F(SelectTest, EntryTexts) {
  struct Case {
    const char* name;
    bool dir;
    uint32_t size;
    const char* text;
  } cases[] = {
      {"README.TXT", false, 5,
       "README   TXT      "
       "      5"},
      {"NOEXT", false, 123,
       "NOEXT             "
       "    123"},
      {"SUB", true, 0,
       "SUB               "
       "  <DIR>"},
      {"..", true, 0,
       "..                "
       "  <DIR>"},
      {"A.B", false, 1234567,
       "A        B        "
       "1234567"},
  };
  for (const Case& c : cases) {
    TFileEntry e;
    e.Marker = c.dir ? kDirMarker : ' ';
    e.Name = c.name;
    e.Size = c.size;
    EXPECT_EQ(std::string(FileEntryText(e)), c.text) << c.name;
  }
}

TEST_F(SelectTest, RootListsDirectoriesFirstAndHiddenFiles) {
  TFileList list(false, "*.*", false, false);
  std::vector<std::string> n = names(list);
  // Stops the test before the first two entries are indexed if the list came out too short.
  ASSERT_GE(n.size(), 5u);
  EXPECT_FALSE(has(n, "..")) << "no .. in a root";
  EXPECT_TRUE(list.Entries()[0].IsDir());
  EXPECT_TRUE(list.Entries()[1].IsDir());
  EXPECT_TRUE(has(n, "A") && has(n, "SUB"));
  EXPECT_TRUE(has(n, "HIDDEN.TXT")) << "hidden files are listed";
  EXPECT_TRUE(has(n, "README.TXT") && has(n, "NOEXT"));
  EXPECT_EQ(std::string(list.CurDir), "C:\\");
  TFileList texts(false, "*.TXT", false, false);
  EXPECT_FALSE(has(names(texts), "NOEXT")) << "the mask picks the files";
  TFileList paths(true, "*.*", true, false);
  EXPECT_EQ(names(paths).size(), 2u) << "path mode lists directories only";
}

// The entry \"..\" must survive the cut and stay first, or the user could not leave a folder that
// is too full.
TEST_F(SelectTest, ThousandsOfFilesStopAt998) {
  tree.mkdir("c/VIELE");
  for (int i = 0; i < 1200; ++i) tree.write("c/VIELE/F" + std::to_string(i) + ".DAT", "");
  ASSERT_EQ(dos::machineDos().changeDirectory("\\VIELE"), 0);
  TFileList list(false, "*.*", false, false);
  EXPECT_EQ(list.Count(), kMaxFileEntries);
  EXPECT_EQ(std::string(list.Entries()[0].Name), "..");
}

// The bar starts on \"..\", the first entry, so Enter alone goes from C:\A\B to C:\A. The list
// object is still alive at the last check, which shows that the directory is put back when
// RunModal ends and not in the destructor.
TEST_F(SelectTest, DotDotGoesUpAndClosingRestoresTheDirectory) {
  ASSERT_EQ(dos::machineDos().changeDirectory("\\A\\B"), 0);
  TFileList list(false, "*.*", false, false);
  screen->keys({KRet, KESC});
  EXPECT_EQ(list.RunModal(), cmCancel);
  EXPECT_EQ(std::string(list.CurDir), "C:\\A");
  EXPECT_EQ(std::string(CurrentDosDir()), "C:\\A\\B");
}

// Typed letters move the bar to a matching name regardless of case: \"sub\" finds SUB, Enter goes
// into it, and \"b\" then finds BRIEF.TXT.
TEST_F(SelectTest, ChoosingAFileInASubdirectory) {
  String name;
  screen->type("sub");
  screen->key(KRet);
  screen->type("b");
  screen->key(KRet);
  EXPECT_TRUE(SelectFile(name, "*.*", false, false));
  EXPECT_EQ(std::string(name), "C:\\SUB\\BRIEF.TXT");
  EXPECT_EQ(std::string(CurrentDosDir()), "C:\\");
  screen->key(KESC);
  EXPECT_FALSE(SelectTextFile(name, false));
  EXPECT_EQ(std::string(name), "C:\\SUB\\BRIEF.TXT") << "unchanged after Esc";
}

TEST_F(SelectTest, NewFileAndOkLabel) {
  String name;
  screen->key(KF10);
  screen->type("neu.txt");
  screen->key(KRet);
  EXPECT_TRUE(SelectTextFile(name, false, true));
  EXPECT_EQ(std::string(name), "C:\\NEU.TXT");
  // With the OK label F10 chooses the current entry: the directory A, its "..", then
  // the last file of the root.
  screen->keys({KF10, KHome, KF10, KEnd, KF10});
  EXPECT_TRUE(SelectFile(name, "*.*", true, true));
  // The name of the last file is left open, as it depends on the order of the list. The three
  // checks prove that it is a full path, that it does not end as a directory does, and that F10 on
  // A went into A instead of returning it.
  EXPECT_EQ(std::string(name).rfind("C:\\", 0), 0u);
  EXPECT_NE(std::string(name).back(), '\\');
  EXPECT_NE(std::string(name), "C:\\A");
}

TEST_F(SelectTest, PathModeReturnsTheDirectoryWithBackslash) {
  String path;
  screen->type("s");
  screen->keys({KRet, KF10});
  EXPECT_TRUE(SelectPath(path));
  EXPECT_EQ(std::string(path), "C:\\SUB\\");
  screen->key(KF10);
  EXPECT_TRUE(SelectPath(path));
  EXPECT_EQ(std::string(path), "C:\\");
}

// The whole path in the first case has 20 characters. Keeping BBBB would give C:\...\BBBB\SUB\DIR
// with exactly 19, and that is still too long for width 19, so a shortened path has to stay below
// the width. When no part fits, as in the last case, C:\... remains.
TEST_F(SelectTest, PathLineIsShortened) {
  struct Case {
    const char* path;
    int width;
    const char* shown;
  } cases[] = {
      {"C:\\AAAA\\BBBB\\SUB\\DIR", 19, "C:\\...\\SUB\\DIR"},
      {"C:\\KURZ", 36, "C:\\KURZ"},
      {"C:\\EINSEHRLANGERNAME", 10, "C:\\..."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(ShortenPath(c.path, c.width)), c.shown) << c.path;

  // The host path with slashes and the DOS path with backslashes are built from the same parts, so
  // the folder created is the one changed to.
  std::string deep = "c";
  std::string dosPath;
  for (const char* part : {"VERZEICH", "NUMMER2", "NOCHEINS", "TIEFER", "UNTEN", "ENDE"}) {
    deep += "/" + std::string(part);
    dosPath += "\\" + std::string(part);
  }
  tree.mkdir(deep);
  ASSERT_EQ(dos::machineDos().changeDirectory(dosPath), 0);
  TFileList list(false, "*.*", false, false);
  screen->key(KESC);
  list.RunModal();
  std::string bottom = screen->rowCp437(list.Top + list.Height - 1);
  std::string shown = std::string(ShortenPath(list.CurDir, list.Width));
  EXPECT_EQ(shown, "C:\\...\\NOCHEINS\\TIEFER\\UNTEN\\ENDE");
  EXPECT_EQ(bottom.substr(static_cast<size_t>(list.Left + 1), shown.size()), shown);
  EXPECT_EQ(attrAt(list.Left + 1, list.Top + list.Height - 1), Colors.AuswFarbe);
  EXPECT_EQ(charAt(list.Left + list.Width - 1, list.Top + list.Height - 1), 0xD9)
      << "the frame corner stays";
}

// A and B appear from the equipment word without being mapped, while C and D come from the drive
// table. Drive 4, E:, is mapped to a host folder that was not created, so it is dropped.
TEST_F(SelectTest, DriveListFromTheDriveTableAndTheEquipmentWord) {
  auto letters = [] {
    std::string s;
    for (uint8_t d : AvailableDrives()) s.push_back(static_cast<char>('A' + d));
    return s;
  };
  setFloppies(1);
  EXPECT_EQ(letters(), "ACD");
  setFloppies(2);
  EXPECT_EQ(letters(), "ABCD");
  setFloppies(0);
  EXPECT_EQ(letters(), "CD");
  dos::machineDos().mapDrive(4, dos::DriveMapping::host(tree.path("missing")));
  EXPECT_EQ(letters(), "CD") << "a drive whose data cannot be read is left out";
}

TEST_F(SelectTest, SwitchingTheDrive) {
  setFloppies(1);
  // F4, A: cannot be read (beep, the list stays), then D:.
  TFileList list(false, "*.*", false, false);
  screen->keys({KF4, KHome, KRet, KDn, KDn, KRet, KESC});
  list.RunModal();
  EXPECT_EQ(std::string(list.CurDir), "D:\\");
  EXPECT_TRUE(has(names(list), "DATEN"));
  int beeps = 0;
  // The 810 Hz tone is the beep for the unreadable drive A:, and exactly one is expected, so the
  // later change to D: must be silent.
  for (uint32_t hz : screen->toneEvents()) beeps += hz == 810;
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(std::string(CurrentDosDir()), "C:\\") << "the start drive is current again";
  // A directory changed on another drive is put back as well.
  TFileList again(false, "*.*", false, false);
  screen->keys({KF4, KEnd, KRet, KRet, KESC});
  again.RunModal();
  EXPECT_EQ(std::string(again.CurDir), "D:\\DATEN");
  // This call counts drives from 1, so 4 is D:, while currentDrive counts from 0 and its 2 is C:.
  // The empty value is the root, so D: has left DATEN again.
  EXPECT_EQ(dos::machineDos().currentDirectory(4).value, "");
  EXPECT_EQ(dos::machineDos().currentDrive(), 2);
  screen->keys({KESC});
  EXPECT_FALSE(SelectDrive());
  screen->keys({KEnd, KRet});
  // Unlike the file list, SelectDrive leaves the chosen drive current.
  EXPECT_TRUE(SelectDrive());
  EXPECT_EQ(dos::machineDos().currentDrive(), 3);
}

TEST_F(SelectTest, UnreadableFolderAndMissingDirectory) {
  tree.mkdir("c/GESPERRT");
  tree.write("c/GESPERRT/X.TXT", "x");
  std::filesystem::permissions(tree.path("c/GESPERRT"), std::filesystem::perms::none);
  std::error_code ec;
  // A privileged user can read the folder in spite of its permissions, so the host is asked first.
  // ChangeTo may succeed or fail here; the entry count is checked just when it succeeded and the
  // host refuses the reading.
  std::filesystem::directory_iterator probe(tree.path("c/GESPERRT"), ec);
  bool hostRefuses = static_cast<bool>(ec);  // not so for a privileged user
  TFileList list(false, "*.*", false, false);
  bool entered = list.ChangeTo("GESPERRT");
  if (entered && hostRefuses) {
    EXPECT_LE(list.Count(), 1) << "nothing but .. can be read";
  }
  EXPECT_FALSE(list.ChangeTo("FEHLT"));
  EXPECT_FALSE(list.ChangeTo("Q:\\"));
  // Given back so that the folder can be emptied again. The checks above are EXPECTs, which do not
  // leave the test, so this line is reached after a failure too.
  std::filesystem::permissions(tree.path("c/GESPERRT"), std::filesystem::perms::owner_all);
}

TEST_F(SelectTest, TypedPathSetsDirectoryAndMask) {
  TFileList list(false, "*.*", false, false);
  screen->key(AltP);
  screen->type("\\SUB\\*.DAT");
  screen->keys({KRet, KESC});
  list.RunModal();
  EXPECT_EQ(std::string(list.Mask), "*.DAT");
  EXPECT_EQ(std::string(list.CurDir), "C:\\SUB");
  EXPECT_EQ(names(list), (std::vector<std::string>{"..", "LISTE.DAT"}));
}

}  // namespace
}  // namespace lx
