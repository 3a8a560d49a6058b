// A record list of towns, more than a page of them: marks (Space, Ctrl/Alt+Space), the
// search by first letters, the count line, new (F10/Ins) and delete (Del) entries. Enter,
// or a double click, chooses the current entry; the demo reports it and the marks.
#include <string>

#include "demos.h"
#include "shared/cp437.h"
#include "toolkit/commands.h"
#include "toolkit/edit_line_core.h"
#include "toolkit/entry_list_dialog.h"
#include "toolkit/record_list.h"

namespace lx::showcase {
namespace {

using namespace lx::literals;

constexpr int kRecordSize = 31;

const char* const kTowns[] = {
    "Aachen",    "Augsburg",  "Bamberg",    "Berlin",    "Bielefeld", "Bochum",  "Bonn",
    "Bremen",    "Chemnitz",  "Cottbus",    "Darmstadt", "Dortmund",  "Dresden", "Erfurt",
    "Essen",     "Flensburg", "Freiburg",   "Fulda",     "Gera",      "Giessen", "Hagen",
    "Halle",     "Hamburg",   "Hannover",   "Jena",      "Kassel",    "Kiel",    "Koblenz",
    "Leipzig",   "Lübeck",    "Mainz",      "Mannheim",  "München",   "Münster", "Nürnberg",
    "Oldenburg", "Potsdam",   "Regensburg", "Rostock",   "Stuttgart", "Trier",   "Ulm",
    "Weimar",    "Würzburg",  "Zwickau",
};

class TownList : public TRecordList {
 public:
  TownList(int* chosen)
      : TRecordList(56, 14, lf_Marks | lf_CountLine | lf_New | lf_Delete, kRecordSize, chosen) {
    SetTitle("ORTE");
    WinExtra |= weBindF1 | weBindAltQM;  // F1: the SERVICE menu, Alt+?: search
    for (const char* town : kTowns) AddText(utf8ToCp437(town));
  }
  void NewEntry() override {
    String text;
    if (AskNewEntry("NEUER ORT", kRecordSize - 1, text)) {
      AddText(text);
      Refresh();
      GoTo(Count());
    }
  }
  // Alt+? or "Suchen" in the SERVICE menu: goes to the first town with the typed start.
  void Search() override {
    String text;
    if (!AskLine("SUCHEN", "Ortsname beginnt mit:\xFC", 24, 20, el_Upper, text)) return;
    if (int i = FindPrefix(text)) GoTo(i);
  }
  void DeleteEntry() override {
    if (Count() == 0) return;
    DeleteRecord(CurrentEntry());
    Refresh();
  }
};

}  // namespace

void ListDemo() {
  int chosen = 1;
  String name;
  std::string marked;
  {
    TownList list(&chosen);
    if (list.RunModal() != cmOk) return;
    list.EntryText(chosen, name);
    int n = 0;
    for (int i = 1; i <= list.Count(); ++i) {
      if (!list.IsMarked(i)) continue;
      String s;
      list.EntryText(i, s);
      if (n++ < 3) marked += (marked.empty() ? "" : ", ") + s.str();
    }
    if (n > 3) marked += ", ...";
  }
  ShowResult("Gew\x84hlt: " + name.str() + "\xFCMarkiert: " + (marked.empty() ? "keine" : marked));
}

}  // namespace lx::showcase
