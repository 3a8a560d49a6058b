// The copy runs on the headless screen against the real lxserver of the installer's
// fixture: the disk prompt, INDEX.SL runs in the three modes, driver files, the copy
// questions and the error questions. A responder answers the boxes as they appear.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "install/disk_copy.h"
#include "install/install_state.h"
#include "platform/dcl/dcl.h"
#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "shared/cp437.h"
#include "stamp/stamps.h"
#include "tests/install/install_fixture.h"
#include "tools/mkdisks/disk_set.h"
#include "toolkit/message_box.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace lx::install::test {
namespace {

// The responder looks at the screen once per interval. The settling time is ten intervals, so a
// box that is still being taken down is not answered a second time.
constexpr pc::Micros kSample{20000};
constexpr pc::Micros kSettle{200000};  // after an answer, the next box is awaited this long

// Packed as the disk builder packs a file.
std::string Implode(const std::string& in) { return mkdisks::Pack(in); }

std::string Pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  // The sum is at most 250 + 2 and so fits a byte. With seed 1, i = 0 gives 1 and i = 97 gives 680
  // % 251 + 1 = 179. Another seed gives other bytes, and the repetition makes the data packable.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed) % 251 + (i / 97) % 3);
  return s;
}

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  size_t start = 0;
  // Takes rows that end with a line feed; text after the last one is not returned.
  for (size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1)
    rows.push_back(screen.substr(start, end - start));
  return rows;
}

// The screen column (characters, not bytes) where `what` starts in a UTF-8 row.
int Column(const std::string& row, const std::string& what) {
  size_t at = row.find(what);
  int column = 0;
  for (size_t i = 0; i < at && i < row.size(); ++i)
    if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++column;
  return column;
}

// Answers the boxes that show one of its markers: the handler gets the marker and the
// whole screen and returns the key to press (0: none).
class Responder {
 public:
  using Handler = std::function<uint16_t(const std::string& marker, const std::string& screen)>;
  Responder(InstallFixture& fx, std::vector<std::string> markers, Handler handler)
      : fx_(fx), markers_(std::move(markers)), handler_(std::move(handler)) {}
  // The scheduled event holds a pointer to this object, so it must be cancelled before the object
  // goes away, also when a test leaves early.
  ~Responder() { stop(); }

  void start() { schedule(); }
  // May be called repeatedly; after it the responder can be started again, and answered keeps
  // growing across such runs.
  void stop() {
    if (id_) pc::machine().host.cancel(id_);
    id_ = 0;
  }
  std::vector<std::string> answered;  // the markers in the order they were answered
  std::vector<std::string> screens;   // every different screen sampled

 private:
  void schedule() {
    pc::Machine& m = pc::machine();
    // Each event fires once and books the next one after its sample, so two samples never overlap.
    // They run while the body waits for a key, which is how a box can be answered from the same
    // thread of the test.
    id_ = m.host.schedule(m.clock().now() + kSample, [this] {
      // The event has fired, so its id must not be cancelled any more.
      id_ = 0;
      sample();
      schedule();
    });
  }
  void sample() {
    pc::Machine& m = pc::machine();
    std::string now = fx_.screen().screenText();
    // Recorded before the quiet time is checked, so screens without an answer are kept too. The
    // comparison is with the last one only; a screen that returns later is stored again.
    if (screens.empty() || screens.back() != now) screens.push_back(now);
    if (m.clock().now() < quietUntil_) return;
    // The order of the markers is a priority: if two are visible, the first in the list is
    // answered and the sample ends. A box opened on top of another must therefore come first.
    for (const std::string& marker : markers_) {
      if (now.find(marker) == std::string::npos) continue;
      // Noted even if the handler returns 0, so a test can watch for a text without pressing a
      // key.
      answered.push_back(marker);
      if (uint16_t key = handler_(marker, now)) fx_.screen().key(key);
      quietUntil_ = m.clock().now() + kSettle;
      return;
    }
  }

  InstallFixture& fx_;
  std::vector<std::string> markers_;
  Handler handler_;
  int id_ = 0;
  pc::Micros quietUntil_{0};
};

// BIOS key codes, with the scan code in the high byte and the character in the low one: 0x24 is
// the J key and 0x6A is 'j'.
constexpr uint16_t kJa = 0x246A;    // 'j'
constexpr uint16_t kNein = 0x316E;  // 'n'

// The markers are pieces of the German catalogue texts. Each lies within one line of its text and
// has no umlaut, because the screen is searched as UTF-8 with a line feed after each row.
const std::string kInsertDisk = "Bitte legen Sie die Diskette";
const std::string kShare = "SHARE.EXE geladen";
const std::string kReplace = "Es existiert bereits eine Datei";
const std::string kVersion = "Diese Datei der NetWare soll";
const std::string kReadError = "Fehler beim Lesen einer Datei";
const std::string kUnpackError = "Das Entpacken einer Datei ist";
const std::string kCreateError = "Fehler beim Anlegen einer Datei";
const std::string kAbort = "wirklich abbrechen";

class CopyScreenTest : public ::testing::Test {
 protected:
  explicit CopyScreenTest(MachineSetup setup = {}) : fx_(setup) {}

  void SetUp() override {
    InitScreen();
    InstallState& s = State();
    // The state outlives a test, so flags, paths and counters of the one before must be cleared.
    // The tests set updateMode or globalOverwrite themselves when they need them.
    s = InstallState{};
    s.language = Language::German;
    s.sourceRoot = "A:";
    s.serverRoot = "FS1\\SYS:";
    // Selects the 31X directory wherever an index line contains [N].
    s.serverMajor = 3;
    UseGermanLabels();
  }
  void TearDown() override {
    // A run that ended by an exception may have left the progress window open, so it is closed
    // here while the screen still exists.
    CloseProgress();
    StopMouse();
    DoneScreen();
  }

  // Runs `body` with the responder; false when the program was ended.
  bool Run(Responder& r, const std::function<void()>& body) {
    r.start();
    bool ended = false;
    try {
      body();
    } catch (...) {
      ended = true;
    }
    // Stopped on both paths, so no sample runs after the body is over.
    r.stop();
    return !ended;
  }

  // name with DOS separators, below the disk in A:
  void Disk(std::string name, const std::string& bytes) {
    std::replace(name.begin(), name.end(), '\\', '/');
    fx_.writeFile(fx_.driveA() / name, bytes);
  }
  void Server(const std::string& dosPath, const std::string& bytes) {
    fx_.writeFile(fx_.sysPath(dosPath), bytes);
  }
  std::string ServerFile(const std::string& dosPath) { return fx_.readFile(fx_.sysPath(dosPath)); }
  bool ServerHas(const std::string& dosPath) { return fs::exists(fx_.sysPath(dosPath)); }
  uint8_t ServerAttributes(const std::string& dosPath) {
    // Read through the DOS layer and not from the host's file system, as the attributes are those
    // a DOS program would see. A failed query gives 0xFF, which no test expects.
    auto a = dos::machineDos().getAttributes("FS1\\SYS:" + dosPath);
    return a ? a.value : 0xFF;
  }
  void IndexSl(const std::string& entries, const std::string& kilobytes = "10",
               const std::string& passes = "1") {
    // The layout ParseIndexHeader relies on: two titles, then disk number with passes, then
    // kilobytes, then the entries.
    Disk("INDEX.SL",
         "Lumarex\r\nService Layer\r\n1 " + passes + "\r\n" + kilobytes + "\r\n" + entries);
  }
  // For runs that are meant to reach their end; a test that expects the program to be ended has to
  // call Run itself.
  void RunIndex(Responder& r) {
    EXPECT_TRUE(Run(r, [] { ProcessIndex("\\INDEX.SL", "INSTALLATION (Service Layer)"); }));
  }

  InstallFixture fx_;
};

TEST_F(CopyScreenTest, UpdateRunFollowsEveryCopyModeWithoutAsking) {
  // With this flag ? keeps an existing file and R moves the old one aside, both without a box.
  State().updateMode = true;
  const std::string program = Pattern(25000, 1);
  Disk("PROG.EX_", Implode(program));
  Disk("ASK.DAT", "new ask");
  Disk("OLD.DAT", "new old");
  Disk("NOTHERE.DAT", "new absent");
  Disk("NOMODE.DAT", "never");
  Disk("LOG.TXT", "second\r\n");
  Disk("MSG.GER", "deutsch");
  Disk("MSG.ENG", "english");
  Disk("31X\\CLIB.NLM", "clib for 3");
  Disk("40X\\CLIB.NLM", "clib for 4");
  Disk("ATTR.DAT", "attributes");
  Server("LUMAREX\\ASK.DAT", "kept");
  Server("LUMAREX\\OLD.DAT", "previous");
  // Occupies the name that R needs for the previous file, so the run also shows that an earlier
  // .OLD file is replaced.
  Server("LUMAREX\\OLD.OLD", "older");
  Server("LUMAREX\\NOMODE.DAT", "untouched");
  Server("LUMAREX\\LOG.TXT", "first\r\n");
  IndexSl(
      "\\PROG.EX_ LUMAREX\\UTIL\\PROG.EXE !\r\n"
      "\r\n"
      "  \\ask.dat LUMAREX\\ASK.DAT ?\r\n"
      "\\OLD.DAT LUMAREX\\OLD.DAT R\r\n"
      "\\NOTHERE.DAT LUMAREX\\NOTHERE.DAT R\r\n"
      "\\NOMODE.DAT LUMAREX\\NOMODE.DAT A\r\n"
      "\\LOG.TXT LUMAREX\\LOG.TXT +\r\n"
      "\\MSG.[L] LUMAREX\\MSG.TXT &\r\n"
      "\\[N]\\CLIB.NLM LUMAREX\\CLIB.NLM N\r\n"
      "\\ATTR.DAT LUMAREX\\ATTR.DAT !RHA\r\n");
  // No question is expected. The markers are there to catch one, and Esc keeps the run from
  // waiting for a key.
  Responder r(fx_, {kInsertDisk, kReplace, kVersion, kReadError, kUnpackError},
              [](const std::string&, const std::string&) { return KESC; });
  RunIndex(r);
  EXPECT_TRUE(r.answered.empty());
  EXPECT_TRUE(ServerFile("LUMAREX\\UTIL\\PROG.EXE") == program);
  EXPECT_EQ(ServerFile("LUMAREX\\ASK.DAT"), "kept");
  EXPECT_EQ(ServerFile("LUMAREX\\OLD.DAT"), "new old");
  EXPECT_EQ(ServerFile("LUMAREX\\OLD.OLD"), "previous");
  // R replaces existing files and adds none, so the file on the disk is not copied.
  EXPECT_FALSE(ServerHas("LUMAREX\\NOTHERE.DAT"));
  // The A in this line is the archive attribute and not a mode, so the entry is skipped.
  EXPECT_EQ(ServerFile("LUMAREX\\NOMODE.DAT"), "untouched");
  EXPECT_EQ(ServerFile("LUMAREX\\LOG.TXT"), "first\r\nsecond\r\n");
  EXPECT_EQ(ServerFile("LUMAREX\\MSG.TXT"), "deutsch");
  EXPECT_EQ(ServerFile("LUMAREX\\CLIB.NLM"), "clib for 3");
  EXPECT_EQ(ServerFile("LUMAREX\\ATTR.DAT"), "attributes");
  // Read-only, hidden and archive, from the letters RHA behind the mode.
  EXPECT_EQ(ServerAttributes("LUMAREX\\ATTR.DAT"), 0x01 | 0x02 | 0x20);
  // Without attribute letters the new file has no archive bit either.
  EXPECT_EQ(ServerAttributes("LUMAREX\\OLD.DAT"), 0);
}

TEST_F(CopyScreenTest, EnglishNetWare4RunPicksTheOtherVariants) {
  State().language = Language::English;
  State().serverMajor = 4;
  UseEnglishLabels();
  Disk("MSG.GER", "deutsch");
  Disk("MSG.ENG", "english");
  // Packed data under a plain extension: whether a file gets unpacked cannot depend on an
  // underscore at the end of its name.
  Disk("40X\\CLIB.NLM", Implode("clib for 4"));
  IndexSl("\\MSG.[L] LUMAREX\\MSG.TXT !\r\n\\[N]\\CLIB.NLM LUMAREX\\CLIB.NLM !\r\n");
  // Presses nothing; the answered list merely shows that the title was seen.
  Responder r(fx_, {"PLEASE WAIT"}, [](const std::string&, const std::string&) { return 0; });
  RunIndex(r);
  EXPECT_EQ(ServerFile("LUMAREX\\MSG.TXT"), "english");
  EXPECT_EQ(ServerFile("LUMAREX\\CLIB.NLM"), "clib for 4");
  EXPECT_FALSE(r.answered.empty()) << "the progress window is titled in English";
}

TEST_F(CopyScreenTest, ExistingFilesAreAskedForOutsideUpdateAndPermission) {
  Disk("YES.DAT", "new yes");
  Disk("NO.DAT", "new no");
  Disk("OLD.DAT", "new old");
  Disk("NEW.DAT", "fresh");
  Server("LUMAREX\\YES.DAT", "old yes");
  Server("LUMAREX\\NO.DAT", "old no");
  Server("LUMAREX\\OLD.DAT", "previous");
  IndexSl(
      "\\YES.DAT LUMAREX\\YES.DAT ?\r\n"
      "\\NO.DAT LUMAREX\\NO.DAT ?\r\n"
      "\\OLD.DAT LUMAREX\\OLD.DAT R\r\n"
      "\\NEW.DAT LUMAREX\\NEW.DAT ?\r\n");
  std::vector<std::string> asked;
  Responder r(fx_, {kReplace}, [&](const std::string&, const std::string& screen) {
    // The same box appears for both files, so the answer depends on the path it shows.
    bool yes = screen.find("YES.DAT") != std::string::npos;
    asked.push_back(yes ? "YES" : "NO");
    EXPECT_NE(screen.find(yes ? "FS1\\SYS:LUMAREX\\YES.DAT" : "FS1\\SYS:LUMAREX\\NO.DAT"),
              std::string::npos)
        << screen;
    return yes ? kJa : kNein;
  });
  RunIndex(r);
  // Two questions for four entries: R acts without asking, and the last target does not exist yet.
  EXPECT_EQ(asked, (std::vector<std::string>{"YES", "NO"}));
  EXPECT_EQ(ServerFile("LUMAREX\\YES.DAT"), "new yes");
  EXPECT_EQ(ServerFile("LUMAREX\\NO.DAT"), "old no");
  EXPECT_EQ(ServerFile("LUMAREX\\OLD.DAT"), "new old");
  EXPECT_EQ(ServerFile("LUMAREX\\OLD.OLD"), "previous");
  EXPECT_EQ(ServerFile("LUMAREX\\NEW.DAT"), "fresh");
}

TEST_F(CopyScreenTest, GlobalPermissionOverwritesAndLeavesRAlone) {
  State().globalOverwrite = true;
  Disk("ASK.DAT", "new ask");
  Disk("OLD.DAT", "new old");
  Server("LUMAREX\\ASK.DAT", "old ask");
  Server("LUMAREX\\OLD.DAT", "previous");
  IndexSl("\\ASK.DAT LUMAREX\\ASK.DAT ?\r\n\\OLD.DAT LUMAREX\\OLD.DAT R\r\n");
  // Answers no, so a box that appeared after all would leave ASK.DAT old and be noticed twice.
  Responder r(fx_, {kReplace}, [](const std::string&, const std::string&) { return kNein; });
  RunIndex(r);
  EXPECT_TRUE(r.answered.empty());
  EXPECT_EQ(ServerFile("LUMAREX\\ASK.DAT"), "new ask");
  EXPECT_EQ(ServerFile("LUMAREX\\OLD.DAT"), "previous");
  EXPECT_FALSE(ServerHas("LUMAREX\\OLD.OLD"));
}

TEST_F(CopyScreenTest, VersionOfAnExistingFileIsShownBeforeItIsReplaced) {
  // Must stay a reference to the array. With a pointer, sizeof below would give the size of the
  // pointer and cut the stamp short.
  const auto& stamp = stamp::kLxdosStamp.bytes;
  // The stamp starts at offset 3002, behind a long run of zero bytes, so it has to be searched for
  // well inside the file.
  std::string existing = "MZ" + std::string(3000, '\0') + std::string(stamp, sizeof stamp) + "tail";
  Server("SYSTEM\\CLIB.NLM", existing);
  Server("SYSTEM\\AIO.NLM", existing);
  Disk("CLIB.NLM", "new clib");
  Disk("AIO.NLM", "new aio");
  Disk("FRESH.NLM", "fresh");
  IndexSl(
      "\\CLIB.NLM SYSTEM\\CLIB.NLM O\r\n"
      "\\AIO.NLM SYSTEM\\AIO.NLM O\r\n"
      "\\FRESH.NLM SYSTEM\\FRESH.NLM O\r\n");
  std::vector<std::string> shown;
  Responder r(fx_, {kVersion}, [&](const std::string&, const std::string& screen) {
    shown.push_back(screen);
    // No to CLIB.NLM and yes to AIO.NLM. FRESH.NLM has no target yet and is copied without a box,
    // which is why two are counted.
    return shown.size() == 1 ? kNein : kJa;
  });
  RunIndex(r);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("FS1\\SYS:SYSTEM\\CLIB.NLM"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("3.01a LXDOS.EXE (0115)"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("Lumarex DOS Client (c) 1995 Lumarex"), std::string::npos);
  EXPECT_NE(shown[1].find("SYSTEM\\AIO.NLM"), std::string::npos);
  EXPECT_EQ(ServerFile("SYSTEM\\CLIB.NLM"), existing);
  EXPECT_EQ(ServerFile("SYSTEM\\AIO.NLM"), "new aio");
  EXPECT_EQ(ServerFile("SYSTEM\\FRESH.NLM"), "fresh");
}

TEST_F(CopyScreenTest, MissingAndDamagedSourcesAskTheErrorQuestions) {
  std::string packed = Implode(Pattern(9000, 5));
  // The first byte of packed data names the compression type, so the unpacker refuses the file
  // from its header on.
  packed[0] = 9;  // a compression type the kit does not know
  Disk("BAD.EX_", packed);
  Disk("GOOD.DAT", "good");
  Server("LUMAREX\\KEEP.DAT", "stays");
  IndexSl(
      "\\MISSING.EX_ LUMAREX\\KEEP.DAT !\r\n"
      "\\BAD.EX_ LUMAREX\\BAD.EXE !\r\n"
      "\\GOOD.DAT LUMAREX\\NODIR\\GOOD.DAT !\r\n"
      "\\GOOD.DAT LUMAREX\\GOOD.DAT !\r\n");
  std::vector<std::string> screens;
  Responder r(fx_, {kReadError, kUnpackError, kCreateError},
              [&](const std::string&, const std::string& s) {
                screens.push_back(s);
                return kJa;
              });
  RunIndex(r);
  // One question per failing entry, in index order. The fourth entry is still copied, so yes
  // continues with the next line each time.
  EXPECT_EQ(r.answered, (std::vector<std::string>{kReadError, kUnpackError, kCreateError}));
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_NE(screens[0].find("A:\\MISSING.EX_ (2)"), std::string::npos) << screens[0];
  EXPECT_NE(screens[1].find("\\BAD.EX_ [Error 2]"), std::string::npos) << screens[1];
  EXPECT_NE(screens[2].find("A:\\GOOD.DAT"), std::string::npos) << screens[2];
  // The target is left alone when the source cannot be opened, although its mode is ! and would
  // overwrite it.
  EXPECT_EQ(ServerFile("LUMAREX\\KEEP.DAT"), "stays");
  EXPECT_FALSE(ServerHas("LUMAREX\\BAD.EXE"));
  EXPECT_EQ(ServerFile("LUMAREX\\GOOD.DAT"), "good");
  auto log = fx_.logLines();
  // The log gets this entry although the run was continued with yes.
  EXPECT_NE(std::find(log.begin(), log.end(), "HALT: Critical error occured."), log.end());
}

TEST_F(CopyScreenTest, NoToTheErrorQuestionEndsTheProgram) {
  IndexSl("\\MISSING.DAT LUMAREX\\A.DAT !\r\n\\NEXT.DAT LUMAREX\\NEXT.DAT !\r\n");
  Disk("NEXT.DAT", "next");
  Responder r(fx_, {kReadError}, [](const std::string&, const std::string&) { return kNein; });
  // Leaving the program reaches Run as an exception. NEXT.DAT is present on the disk, so its
  // absence on the server shows that no further entry was worked on.
  EXPECT_FALSE(Run(r, [] { ProcessIndex("\\INDEX.SL", "INSTALLATION (Service Layer)"); }));
  EXPECT_FALSE(ServerHas("LUMAREX\\NEXT.DAT"));
}

TEST_F(CopyScreenTest, EscOnAQuestionAsksWhetherToAbortAndThenAsksAgain) {
  Disk("ASK.DAT", "new");
  Server("LUMAREX\\ASK.DAT", "old");
  IndexSl("\\ASK.DAT LUMAREX\\ASK.DAT ?\r\n");
  int replaceShown = 0;
  // kAbort comes first because the question it interrupts may still be visible behind it.
  Responder r(fx_, {kAbort, kReplace}, [&](const std::string& marker, const std::string&) {
    if (marker == kAbort) return kNein;
    // Esc at the first box, no to aborting, then yes when the question returns. A counter is
    // needed since both replace boxes look the same.
    return ++replaceShown == 1 ? KESC : kJa;
  });
  RunIndex(r);
  EXPECT_EQ(r.answered, (std::vector<std::string>{kReplace, kAbort, kReplace}));
  EXPECT_EQ(ServerFile("LUMAREX\\ASK.DAT"), "new");
}

TEST_F(CopyScreenTest, PassesRepeatTheIndexAndAZeroTotalFillsTheBar) {
  Disk("LOG.TXT", "x");
  IndexSl("\\LOG.TXT LUMAREX\\LOG.TXT +\r\n", "0", "3");
  Responder r(fx_, {"BITTE WARTEN"}, [](const std::string&, const std::string&) { return 0; });
  RunIndex(r);
  // Appending makes the passes countable: three passes over one entry leave three characters.
  EXPECT_EQ(ServerFile("LUMAREX\\LOG.TXT"), "xxx");
  bool fullBar = false;
  bool label = false;
  for (const std::string& s : r.screens) {
    // the label starts at column 18 minus half its length (10) of the window
    for (const std::string& row : Rows(s))
      if (row.find("A:\\LOG.TXT") != std::string::npos &&
          Column(row, "A:\\LOG.TXT") - Column(row, "\u2502") == 13)
        label = s.find("FS1\\SYS:LUMAREX") != std::string::npos;
    // Twelve full blocks in a row count as a filled bar. With a total of 0 there is no ratio to
    // compute, so the bar has to be drawn full without one.
    if (s.find("Die Dateien der Diskette") != std::string::npos &&
        s.find("\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588") !=
            std::string::npos)
      fullBar = true;
  }
  EXPECT_TRUE(label) << "the window names the server and the file in work";
  EXPECT_TRUE(fullBar);
}

TEST_F(CopyScreenTest, DriverFilesGoToTheLineDirectory) {
  // INDEX.DSK has two title lines and no numbers, so entries start at the third line. TLD.INI has
  // no mode and is copied all the same, unlike in INDEX.SL, and the blank line does not end the
  // list.
  Disk("VLINE\\INDEX.DSK", "Treiber\r\nDisk\r\nTLD.NLM !R\r\n\\MSG\\TLD.[L] !\r\n\r\nTLD.INI\r\n");
  Disk("VLINE\\TLD.NLM", Implode("packed stays packed"));
  Disk("VLINE\\TLD.INI", "[TLD]\r\n");
  Disk("MSG\\TLD.GER", "Meldungen");
  Disk("MSG\\TLD.ENG", "messages");
  // The directory has to exist before the files are copied into it.
  fs::create_directories(fx_.sysPath("LUMAREX\\TLD\\LINE01"));
  Responder r(fx_, {kReadError}, [](const std::string&, const std::string&) { return kJa; });
  EXPECT_TRUE(Run(r, [] { CopyDriverFiles("\\VLINE\\", "LUMAREX\\TLD\\LINE01\\"); }));
  EXPECT_TRUE(r.answered.empty());
  // Driver files are copied as they are; packed data is not unpacked here as it is in an index
  // run.
  EXPECT_TRUE(ServerFile("LUMAREX\\TLD\\LINE01\\TLD.NLM") == Implode("packed stays packed"));
  EXPECT_EQ(ServerAttributes("LUMAREX\\TLD\\LINE01\\TLD.NLM"), 0x01);
  EXPECT_EQ(ServerFile("LUMAREX\\TLD\\LINE01\\TLD.ME"), "Meldungen");
  EXPECT_EQ(ServerFile("LUMAREX\\TLD\\LINE01\\TLD.INI"), "[TLD]\r\n");

  // without INDEX.DSK nothing is copied and nothing is asked
  fs::remove(fx_.driveA() / "VLINE" / "INDEX.DSK");
  // Removed so that a copy made by the second run would be visible.
  fs::remove(fx_.sysPath("LUMAREX\\TLD\\LINE01\\TLD.INI"));
  EXPECT_TRUE(Run(r, [] { CopyDriverFiles("\\VLINE\\", "LUMAREX\\TLD\\LINE01\\"); }));
  EXPECT_TRUE(r.answered.empty());
  EXPECT_FALSE(ServerHas("LUMAREX\\TLD\\LINE01\\TLD.INI"));
}

TEST_F(CopyScreenTest, PlainCopyOfTheInstallerSkipsAMissingSourceSilently) {
  Server("SYSTEM\\CLIB.NLM", Pattern(25000, 3));
  fs::create_directories(fx_.sysPath("SYSTEM\\BACKUP"));
  Responder r(fx_, {kReadError}, [](const std::string&, const std::string&) { return kJa; });
  EXPECT_TRUE(Run(r, [] {
    // ProcessIndex is not involved here, so the test opens and closes the progress window itself.
    OpenProgress();
    PlainCopy("FS1\\SYS:SYSTEM\\CLIB.NLM", "SYSTEM\\BACKUP\\CLIB.NLM", 255, 0, true, true);
    PlainCopy("FS1\\SYS:SYSTEM\\AIO.NLM", "SYSTEM\\BACKUP\\AIO.NLM", 255, 0, true, true);
    CloseProgress();
  }));
  EXPECT_TRUE(r.answered.empty());
  EXPECT_TRUE(ServerFile("SYSTEM\\BACKUP\\CLIB.NLM") == Pattern(25000, 3));
  // The copied file adds its full size; the missing one adds nothing.
  EXPECT_EQ(State().bytesDone, 25000u);
  EXPECT_FALSE(ServerHas("SYSTEM\\BACKUP\\AIO.NLM"));
}

class DiskPromptTest : public CopyScreenTest {
 protected:
  // SHARE has to be chosen before the machine is built, and fx_ is built in the base constructor.
  // The setup function is static because no member exists at that moment.
  DiskPromptTest() : CopyScreenTest(ShareSetup()) {}
  static MachineSetup ShareSetup() {
    MachineSetup s;
    s.share = true;
    return s;
  }
};

TEST_F(DiskPromptTest, PromptRepeatsUntilTheDiskIsThereWithTheShareHintFromTheSecondRetry) {
  int prompts = 0;
  std::string firstPrompt;
  Responder r(fx_, {kShare, kInsertDisk}, [&](const std::string& marker, const std::string& s) {
    // The marker is tested first, so prompts counts disk notices and not the SHARE boxes.
    if (marker == kInsertDisk && ++prompts == 1) firstPrompt = s;
    // The file appears while the third round's SHARE box is open, so the check after that box
    // finds it and no fourth notice follows.
    if (marker == kShare && prompts == 3) Disk("INDEX.SL", "x\r\n");
    return KRet;
  });
  EXPECT_TRUE(Run(r, [] { DiskPrompt("A:\\INDEX.SL", "INSTALLATION (Service Layer)"); }));
  EXPECT_EQ(r.answered,
            (std::vector<std::string>{kInsertDisk, kInsertDisk, kShare, kInsertDisk, kShare}));
  // The catalogue has \xAF~PARAM~\xAE here; on the screen the tildes are gone and the quotes are
  // shown around the disk name.
  EXPECT_NE(firstPrompt.find("\u00BBINSTALLATION (Service Layer)\u00AB"), std::string::npos)
      << firstPrompt;
}

TEST_F(CopyScreenTest, PromptWithoutShareShowsOnlyTheDiskNotice) {
  int prompts = 0;
  Responder r(fx_, {kShare, kInsertDisk}, [&](const std::string&, const std::string&) {
    // The disk arrives with the third notice, so the loop ends there. kShare is watched as well,
    // and a hint without SHARE loaded would appear in the answered list.
    if (++prompts == 3) Disk("INDEX.FL", "x\r\n");
    return KRet;
  });
  EXPECT_TRUE(Run(r, [] { DiskPrompt("A:\\INDEX.FL", "Frontend Layer"); }));
  EXPECT_EQ(r.answered, (std::vector<std::string>(3, kInsertDisk)));
}

}  // namespace
}  // namespace lx::install::test
