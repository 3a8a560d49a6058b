// Message boxes, the question box, a warning with its symbol, the progress window and a
// stack of cascading windows.
#include <string>

#include "demos.h"
#include "shared/cp437.h"
#include "toolkit/commands.h"
#include "toolkit/delay.h"
#include "toolkit/message_box.h"
#include "toolkit/progress.h"
#include "toolkit/window.h"

namespace lx::showcase {
namespace {

using namespace lx::literals;

// Serves as both the total given to CreateWait and the number of AdvanceWait calls, which must
// agree. At 60 ms a step the delays add up to 1.8 seconds.
constexpr int kProgressSteps = 30;

// A cascading window; F5 opens the next one over it.
class CascadeWin : public TWin {
 public:
  explicit CascadeWin(int depth) : TWin(38, 10), depth_(depth) {
    OptionBits |= voCascade;
    SetTitle("Fenster " + std::to_string(depth));
    AppendChild(new TTextLine(2, 2, 34, "~F5~ ein weiteres, ~ESC~ schlie\xE1t"));
    AddVScroll(1, 8)->SetPosition(40, 8, depth * 5);
  }
  void OnKey(EventRec& ev) override {
    if (ev.key() != KF5) return TWin::OnKey(ev);
    MarkHandled(ev);
    // Runs nested inside this window's own key handling, so this window stays open beneath until
    // the inner one closes. Two presses of F5 from the first window leave depths 1, 2 and 3
    // stacked.
    CascadeWin(depth_ + 1).RunModal();
  }

 private:
  int depth_;
};

std::string AnswerName(Word cmd) {
  switch (cmd) {
    case cmYes:
      return "Ja";
    case cmNo:
      return "Nein";
    case cmCancel:
      return "Abbruch";
    default:
      // An unexpected command shows up as its number.
      return std::to_string(cmd);
  }
}

}  // namespace

void MessageDemo() {
  MessageBox(2, "Information", "Das ist ein ~Meldungsfenster~.\xFC\xFCZwei Zeilen darunter."_cp);
}

void QuestionDemo() {
  Word answer = Ask("Wollen Sie die Einträge wirklich löschen?"_cp);
  ShowResult("Antwort: " + AnswerName(answer));
}

void WarningDemo() {
  Word answer = WarningBox("Der Server antwortet nicht.\xFCNochmals versuchen?"_cp,
                           NewCharLabel("~W~-Wiederholen", 'W', cmYes, NewCancelLabel()));
  ShowResult("Antwort: " + AnswerName(answer));
}

void ProgressDemo() {
  // The literal is split because a hex escape takes every hex digit after it, and the 'b' of
  // "bitte" would be read as part of \xFC.
  TWaitWin* w = CreateWait(
      "Dateien werden kopiert\xFC"
      "bitte warten"_cp,
      kProgressSteps, 1);
  for (int i = 0; i < kProgressSteps; ++i) {
    DelayMs(60);
    AdvanceWait(w);
  }
  DestroyWait(w);
}

void CascadeDemo() {
  CascadeWin(1).RunModal();
}

// Expects CP437, so UTF-8 literals need `_cp` or utf8ToCp437 first.
void ShowResult(std::string_view cp437Text) {
  MessageBox(1, "ERGEBNIS", cp437Text);
}

}  // namespace lx::showcase
