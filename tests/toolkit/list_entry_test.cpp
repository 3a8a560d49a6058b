// Entry lists on the headless screen: drawing of the page, the empty list, the count
// line, incremental search, marks, the new and delete commands, the result variable,
// lists of 65535 entries, overlong entries and the screen after closing.
#include <memory>
#include <string>
#include <vector>

#include "shared/cp437.h"
#include "tk_fixture.h"
#include "toolkit/entry_list.h"
#include "toolkit/record_list.h"

namespace lx {
namespace {

using namespace lx::literals;

// Entry lists get their content from overrides: the base list asks EntryCount and EntryText, with
// entries numbered from 1, and calls NewEntry and DeleteEntry for its commands. NameList serves a
// vector and counts those calls; CountingList invents its texts, so a huge list costs no memory.
// Input is queued before RunModal, which consumes it and returns cmOk or cmCancel. The window
// stays drawn until the list is destroyed, so rows can be read after the run. Tests that aim at a
// row or an arrow call Place first, to know where the window will stand.
class NameList : public TEntryList {
 public:
  // The height of 8 includes the frame, so six entries are visible. The result pointer is handed
  // on to the base list, which reads and writes through it, so the variable must outlive the run.
  NameList(std::vector<std::string> names, Word flags, int* result = nullptr, int width = 40)
      : TEntryList(width, 8, flags, result), names_(std::move(names)) {
    SetTitle("LISTE");
  }
  int EntryCount() override { return static_cast<int>(names_.size()); }
  void EntryText(int i, String& s) override {
    // Entry 1 is names_[0]. Numbers outside 1 to EntryCount give an empty text instead of reading
    // past the vector.
    s = i >= 1 && i <= EntryCount() ? std::string_view(names_[static_cast<size_t>(i - 1)])
                                    : std::string_view();
  }
  void NewEntry() override {
    ++newCalls;
    names_.push_back("NEU");
  }
  // Needs a current entry: on an empty vector the iterator would point before the start. The list
  // must not call this when empty, which the emptyDelete case checks.
  void DeleteEntry() override {
    ++deleteCalls;
    names_.erase(names_.begin() + (CurrentEntry() - 1));
  }
  int newCalls = 0, deleteCalls = 0;
  std::vector<std::string> names_;
};

class ListTest : public TkTest {
 protected:
  int beeps() {
    int n = 0;
    // The comparison adds 0 or 1, so only tones of 810 Hz count as beeps.
    for (uint32_t hz : screen->toneEvents()) n += hz == 810;
    return n;
  }
  // The window's row y inside its frame: the CP437 bytes of the inner columns.
  std::string inner(const TWin& w, int y) {
    std::string row = screen->rowCp437(w.Top + y);
    return row.substr(static_cast<size_t>(w.Left + 1), static_cast<size_t>(w.Width - 2));
  }
  static std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
  }
};

TEST_F(ListTest, EmptyListShowsTwoLinesAndBeepsOnDown) {
  NameList list({}, lf_CountLine);
  // Without this flag the list is not asked to beep when Down has nowhere to go.
  list.Scroll.ScrollFlags = sf_BeepAtEnd;
  screen->keys({KDn, KESC});
  EXPECT_EQ(list.RunModal(), cmCancel);
  // inner() returns CP437 bytes, so the expected text is converted with _cp; row() below is
  // compared with the plain source text.
  EXPECT_EQ(trimmed(inner(list, 1)), std::string("Keine Einträge"_cp));
  EXPECT_EQ(trimmed(inner(list, 2)), "vorhanden");
  EXPECT_EQ(beeps(), 1);
  EXPECT_NE(screen->row(list.Top + list.Height - 1).find("0 Einträge"), std::string::npos);
}

TEST_F(ListTest, CountLineTexts) {
  NameList one({"A"}, lf_CountLine | lf_Marks);
  EXPECT_EQ(std::string(one.CountLineText()), std::string("1 Eintrag"));
  NameList three({"A", "B", "C"}, lf_CountLine | lf_Marks);
  // Space toggles the mark and stays on the entry, so this marks 1 and 3 and ends on 3. The count
  // line adds the number of marks only when there are some.
  screen->keys({KSpace, KDn, KDn, KSpace, KESC});
  three.RunModal();
  EXPECT_EQ(std::string(three.CountLineText()), std::string("3 Einträge (» 2)"_cp));
  // Centred in the bottom frame line in WinHead, beside the cancel label.
  std::string bottom = screen->row(three.Top + three.Height - 1);
  size_t at = bottom.find("3 Einträge (» 2)");
  ASSERT_NE(at, std::string::npos) << bottom;
  // The offset found in row() counts bytes and is no screen column. The column comes from the
  // CP437 row, with a search text that stops before the umlaut and so is the same in both
  // encodings.
  int col = static_cast<int>(screen->rowCp437(three.Top + three.Height - 1).find("3 Eintr"));
  EXPECT_EQ(attrAt(col, three.Top + three.Height - 1), Colors.WinHead);
  EXPECT_EQ(charAt(col, three.Top + three.Height - 1), '3');
}

TEST_F(ListTest, PageDrawsMarksAndTheSelectionBar) {
  NameList list({"~E~rster", "Zweiter", "Dritter"}, lf_Marks);
  screen->keys({KDn, KSpace, KESC});
  list.RunModal();
  // The first column is kept for the mark, blank here and \xAF on a marked row. The tildes around
  // the letter are not drawn.
  EXPECT_EQ(inner(list, 1).substr(0, 8), " Erster ");
  EXPECT_EQ(inner(list, 2).substr(0, 8), "\xAFZweiter");
  int x = list.Left + 1, y = list.Top + 2;
  EXPECT_EQ(attrAt(x, y), list.SelectAttr) << "the current row";
  EXPECT_EQ(attrAt(x, list.Top + 3), list.NormalAttr);
  // The highlighted letter of row 1 keeps the highlight foreground.
  EXPECT_EQ(attrAt(x + 1, list.Top + 1) & 0x0F, Colors.Hell & 0x0F);
}

TEST_F(ListTest, IncrementalSearch) {
  NameList list({"Keller", "Maier", "Mayer", "Müller"}, 0);
  screen->type("ma");
  screen->key(KRet);
  int result = 0;
  list.ResultVar = &result;
  EXPECT_EQ(list.RunModal(), cmOk);
  EXPECT_EQ(result, 2);

  NameList again({"Keller", "Maier", "Mayer", "Müller"}, 0);
  // "m" and "a" lead to entry 2. No name starts with "MAX", so the x beeps, is not added to the
  // search text and leaves the current entry alone.
  screen->type("max");
  screen->key(KESC);
  again.RunModal();
  EXPECT_EQ(again.CurrentEntry(), 2);
  EXPECT_EQ(std::string(again.SearchText), "MA");
  EXPECT_EQ(beeps(), 1);
  // The cursor stands after the matched letters.
  EXPECT_EQ(again.Rows()->CurX, 2);
  EXPECT_TRUE(again.Rows()->HasState(vsCursorOn));

  NameList back({"Maier", "Mayer"}, 0);
  // "may" moves on to entry 2; with the y gone the search starts from the top again and finds
  // entry 1.
  screen->type("may");
  screen->keys({BckSp, KESC});
  back.RunModal();
  EXPECT_EQ(back.CurrentEntry(), 1) << "backspace searches again with MA";
  EXPECT_EQ(std::string(back.SearchText), "MA");
  NameList umlaut({"Maier", "M\x81ller"}, 0);
  EXPECT_EQ(umlaut.FindPrefix("m\x81"), 2) << "umlauts compare upper-cased";
  // 0 means no match, which is unambiguous because entries start at 1.
  EXPECT_EQ(umlaut.FindPrefix("mx"), 0);

  NameList moved({"Maier", "Mayer"}, 0);
  screen->type("m");
  screen->keys({KDn, KESC});
  moved.RunModal();
  EXPECT_TRUE(std::string(moved.SearchText).empty()) << "a move drops the search text";
}

TEST_F(ListTest, MarksWithSpaceCtrlAndAlt) {
  NameList list({"A1", "A2", "A3", "A4"}, lf_Marks | lf_CountLine);
  // Alt-Space marks the four entries, then Down and Space take the mark off entry 2, leaving
  // three.
  screen->key(KSpace, sb1_AltTaste);
  screen->keys({KDn});
  screen->key(KSpace);
  screen->key(KESC);
  list.RunModal();
  EXPECT_EQ(list.MarkedCount(), 3);
  EXPECT_FALSE(list.IsMarked(2));
  NameList cleared({"A1", "A2"}, lf_Marks);
  screen->keys({KSpace, KDn, KSpace});
  // Ctrl-Space clears the marks set one by one before.
  screen->key(KSpace, sb1_CtrlTaste);
  screen->key(KESC);
  cleared.RunModal();
  EXPECT_EQ(cleared.MarkedCount(), 0);
}

TEST_F(ListTest, NewAndDeleteCommands) {
  // The default 40 columns are too narrow for the two command labels, the cancel label and the
  // count in one bottom line, hence 56.
  NameList list({"A", "B"}, lf_New | lf_Delete | lf_CountLine, nullptr, 56);
  // Two new entries give A, B, NEU, NEU while the current entry stays 1. Del removes A, End goes
  // to the last, and Ctrl-F10 removes that, which leaves B and NEU with entry 2 current.
  screen->keys({KF10, KIns, KDel, KEnd});
  screen->key(CtrlF10);
  screen->key(KESC);
  list.RunModal();
  EXPECT_EQ(list.newCalls, 2);
  EXPECT_EQ(list.deleteCalls, 2);
  EXPECT_EQ(list.names_, (std::vector<std::string>{"B", "NEU"}));
  EXPECT_EQ(list.CurrentEntry(), 2);
  std::string bottom = screen->row(list.Top + list.Height - 1);
  EXPECT_NE(bottom.find("F10-Neu"), std::string::npos) << bottom;
  EXPECT_NE(bottom.find("^F10-Löschen"), std::string::npos) << bottom;

  // Without the flags the keys do nothing; Enter on an empty list with lf_New adds.
  NameList plain({"A"}, 0);
  screen->keys({KF10, KDel, KESC});
  plain.RunModal();
  EXPECT_EQ(plain.newCalls + plain.deleteCalls, 0);
  NameList empty({}, lf_New);
  screen->keys({KRet, KESC});
  empty.RunModal();
  EXPECT_EQ(empty.newCalls, 1);
  NameList emptyDelete({}, lf_Delete);
  screen->keys({KDel, KESC});
  emptyDelete.RunModal();
  EXPECT_EQ(emptyDelete.deleteCalls, 0);
}

TEST_F(ListTest, ResultVariable) {
  std::vector<std::string> names;
  for (int i = 1; i <= 40; ++i) names.push_back("E" + std::to_string(i));
  // The variable works both ways: its value selects the entry at opening, and it receives the
  // choice. Esc after the page move puts 20 back; the second list opens on 20, so Down and Enter
  // give 21.
  int result = 20;
  NameList cancelled(names, 0, &result);
  screen->keys({KPgdn, KESC});
  EXPECT_EQ(cancelled.RunModal(), cmCancel);
  EXPECT_EQ(result, 20) << "the index held when the list opened";
  NameList chosen(names, 0, &result);
  screen->keys({KDn, KRet});
  EXPECT_EQ(chosen.RunModal(), cmOk);
  EXPECT_EQ(result, 21);
}

class CountingList : public TEntryList {
 public:
  // Ten lines with the frame show eight entries at a time, the page size used in the checks below.
  explicit CountingList(int n) : TEntryList(30, 10, lf_CountLine), n_(n) {}
  int EntryCount() override { return n_; }
  void EntryText(int i, String& s) override { s = "Eintrag " + std::to_string(i); }

 private:
  int n_;
};

TEST_F(ListTest, LargestListAndOverlongEntries) {
  CountingList list(kMaxEntries);
  // Up leaves the end by one, so PgDn would run far past 65535 and has to stop at it. The last
  // page then starts at 65535 - 8 + 1 = 65528.
  screen->keys({KEnd, KUp, KPgdn, KESC});
  list.RunModal();
  EXPECT_EQ(list.CurrentEntry(), 65535);
  EXPECT_EQ(trimmed(inner(list, 8)), "Eintrag 65535");
  EXPECT_EQ(trimmed(inner(list, 1)), "Eintrag 65528");
  EXPECT_NE(screen->row(list.Top + list.Height - 1).find("65535 Einträge"), std::string::npos);
  CountingList tooMany(100000);
  // Nothing is counted at construction, when a virtual call could not reach the derived EntryCount
  // yet; Refresh asks for it.
  EXPECT_EQ(tooMany.Count(), 0);
  tooMany.Refresh();
  EXPECT_EQ(tooMany.Count(), kMaxEntries) << "counts beyond 65535 are cut";

  // The single ~ at the end has no partner to close the highlight, and the text is far wider than
  // the window.
  NameList wide({std::string(200, 'X') + "~", "kurz"}, 0);
  screen->keys({KESC});
  wide.RunModal();
  // The text stops at the frame; the frame column stays.
  EXPECT_EQ(charAt(wide.Left + wide.Width - 1, wide.Top + 1), 0xB3);
  EXPECT_EQ(charAt(wide.Left + wide.Width - 2, wide.Top + 1), 'X');
}

TEST_F(ListTest, RecordListHoldsItsEntries) {
  // The last argument is the record size in bytes: 8 leaves room for seven characters, so "LANGER
  // TEXT" is cut after its blank.
  TRecordList list(40, 8, lf_Marks, 8);
  for (int i = 1; i <= 25; ++i)
    ASSERT_TRUE(list.AddText("R" + std::to_string(i), Word(i + 0x7000)));
  EXPECT_EQ(list.TableCapacity(), 30u) << "grows by 10 slots";
  // The entry was added with 0x7003; the bits from 12 up are not part of its number.
  EXPECT_EQ(list.Number(3), 3) << "bits 0 ... 11 of the number";
  list.AddText("LANGER TEXT", 0);
  String s;
  list.EntryText(26, s);
  EXPECT_EQ(std::string(s), "LANGER ") << "at most size - 1 characters";
  list.EntryText(27, s);
  EXPECT_TRUE(s.empty());
  EXPECT_TRUE(list.Record(0).empty());
  // Later records move up with their numbers, so entry 1 is now "R2" with number 2, and 25 of the
  // 26 remain.
  list.DeleteRecord(1);
  list.EntryText(1, s);
  EXPECT_EQ(std::string(s), "R2");
  EXPECT_EQ(list.Number(1), 2);
  screen->keys({KDn, KSpace, KDn, KDn, KSpace, KESC});
  list.RunModal();
  EXPECT_TRUE(list.IsMarked(2));
  EXPECT_TRUE(list.IsMarked(4));
  EXPECT_EQ(list.MarkedCount(), 2);
  // The text starts at byte 1 of a record, so r[2] in the visit below is the digit after the "R".
  EXPECT_EQ(list.Record(2)[1], 'R');
  // The visit stops at the first record for which the function returns false and gives its index:
  // "R5" stands at 4 since the deletion.
  int stopped = list.VisitWhile([](int, std::span<const uint8_t> r) { return r[2] != '5'; });
  EXPECT_EQ(stopped, 4);
  list.SetAllMarks(true);
  EXPECT_EQ(list.MarkedCount(), 25);
}

TEST_F(ListTest, ScrollMarkFollowsAndItsArrowsMove) {
  CountingList list(100);
  list.Place();
  int x = list.Left + list.Width - 1;
  click(x, list.Top + 8);  // the bottom arrow: Down
  click(x, list.Top + 8);
  screen->keys({KPgdn, KESC});
  list.RunModal();
  // Two clicks lead from entry 1 to 3, and the page adds 8.
  EXPECT_EQ(list.CurrentEntry(), 3 + 8);
  EXPECT_EQ(charAt(x, list.Top + 1), 0x18);
  EXPECT_EQ(charAt(x, list.Top + 8), 0x19);
  bool marked = false;
  for (int y = list.Top + 2; y < list.Top + 8; ++y) marked |= charAt(x, y) == 0xB0;
  EXPECT_TRUE(marked) << "the marked part of the track";
}

TEST_F(ListTest, OversizedListFitsTheScreen) {
  Snapshot before = snapshot();
  {
    TEntryList list(200, 60, lf_Wider | lf_CountLine);
    screen->keys({KPgdn, KESC});
    list.RunModal();
    EXPECT_EQ(list.Width, 80);
    EXPECT_EQ(list.Height, 25);
    // 25 screen lines less the two of the frame.
    EXPECT_EQ(list.Scroll.PageSize, 23);
  }
  EXPECT_TRUE(snapshot() == before);
}

TEST_F(ListTest, ScreenComesBackAfterAnyInput) {
  Snapshot before = snapshot();
  {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back("N" + std::to_string(i));
    NameList list(names, lf_Marks | lf_New | lf_Delete | lf_CountLine);
    screen->keys({KPgdn, KEnd, KDel, KIns, KSpace, KHome, KUp, KPgUp, KLeft, KTAB});
    // Characters that match no name and the byte 0x7F are part of the mix, to go through the
    // search as well.
    screen->type("n2 zz\x7F");
    click(40, 12);
    click(40, 12);
    screen->keys({BckSp, BckSp, BckSp, KF1, AltP});
    click(0, 0);  // outside: closes the list
    list.RunModal();
  }
  // Two clicks on one spot can choose an entry and close the list early, so what is left of the
  // script is played out before the comparison.
  screen->runScript();
  EXPECT_TRUE(snapshot() == before);
}

TEST_F(ListTest, MouseSelectsAndDoubleClickChooses) {
  NameList list({"A", "B", "C", "D"}, 0);
  list.Place();
  // Row 3 inside the window shows entry 3, as the list starts at the top.
  int x = list.Left + 3, y = list.Top + 3;
  screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y), 1);
  screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y), 1);
  screen->mouse(static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  screen->key(KESC);  // in case the double click is not seen
  EXPECT_EQ(list.RunModal(), cmOk);
  EXPECT_EQ(list.CurrentEntry(), 3);
}

}  // namespace
}  // namespace lx
