// showcase: the toolkit's windows on the PC model. In the terminal (default) a window
// offers F2 message box, F3 question, F4 progress window, F5 cascading windows, F6 warning
// and Esc to end. With --headless a fixed script drives the same session on the virtual
// clock and every screen it shows is printed as text.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/headless/headless.h"
#include "platform/pc/machine.h"
#include "platform/terminal/terminal_presentation.h"
#include "shared/cp437.h"
#include "toolkit/colours.h"
#include "toolkit/delay.h"
#include "toolkit/event_queue.h"
#include "toolkit/message_box.h"
#include "toolkit/mouse.h"
#include "toolkit/progress.h"
#include "toolkit/screen.h"
#include "toolkit/window.h"

namespace {

using namespace lx;
using namespace lx::literals;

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
    CascadeWin(depth_ + 1).RunModal();
  }

 private:
  int depth_;
};

class Showcase : public TWin {
 public:
  Showcase() : TWin(52, 12) {
    SetTitle("Toolkit-Schaufenster"_cp);
    const char* lines[] = {
        "~F2~  Meldungsfenster",       "~F3~  Frage mit Ja/Nein",  "~F4~  Fortschrittsfenster",
        "~F5~  Kaskadierende Fenster", "~F6~  Warnung mit Symbol", "~ESC~ Ende",
    };
    int row = 2;
    for (const char* l : lines) AppendChild(new TTextLine(4, row++, 40, l));
    AppendChild(answer_ = new TTextLine(4, 9, 44, ""));
  }

  void OnKey(EventRec& ev) override {
    switch (ev.key()) {
      case KF2:
        MessageBox(2, "Information",
                   "Das ist ein ~Meldungsfenster~.\xFC\xFCZwei Zeilen darunter."_cp);
        break;
      case KF3:
        showAnswer(Ask("Wollen Sie die Einträge wirklich löschen?"_cp));
        break;
      case KF4:
        runProgress();
        break;
      case KF5:
        CascadeWin(1).RunModal();
        break;
      case KF6:
        showAnswer(WarningBox("Der Server antwortet nicht.\xFCNochmals versuchen?"_cp,
                              NewCharLabel("~W~-Wiederholen", 'W', cmYes, NewCancelLabel())));
        break;
      default:
        return TWin::OnKey(ev);
    }
    MarkHandled(ev);
  }

 private:
  void showAnswer(Word cmd) {
    delete answer_;
    std::string text = "Letzte Antwort: ~" + std::to_string(cmd) + "~";
    AppendChild(answer_ = new TTextLine(4, 9, 44, text));
  }
  void runProgress() {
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
  TTextLine* answer_ = nullptr;
};

void runShowcase() {
  Showcase main;
  main.RunModal();
}

void fillDesktop() {
  ClearScreen(0x07);
  std::string shade(80, '\xB1');
  for (int y = 0; y < kScreenRows; ++y) WriteStrAttr(0, y, 0x17, shade);
  WriteStrAttr(0, 0, 0x70, std::string(80, ' '));
  WriteStrAttr(2, 0, 0x70, "Lumarex Toolkit"_cp);
}

int runHeadless() {
  lx::pc::machine().reset(std::make_unique<lx::pc::VirtualClock>());
  headless::HeadlessPresentation screen(lx::pc::Micros(200000));
  InitScreen();
  InitMouse();
  StartMouse();
  std::string last;
  IdleHook = [&] {
    std::string now = screen.screenText();
    if (now == last) return;
    last = now;
    std::printf("%s----\n", now.c_str());
  };
  screen.keys({KF2, KRet, KF3, 0x246A, KF6, 0x1157, KF5, KF5, KESC, KESC, KF4});
  screen.pause(lx::pc::Micros(3000000));
  screen.key(KESC);
  fillDesktop();
  runShowcase();
  StopMouse();
  DoneScreen();
  std::printf("%s", screen.screenText().c_str());
  return 0;
}

int runTerminal() {
  lx::pc::machine().reset(std::make_unique<lx::pc::RealClock>());
  std::unique_ptr<term::TerminalPresentation> terminal = term::TerminalPresentation::start();
  if (!terminal) {
    std::fprintf(stderr, "showcase: no terminal (try --headless)\n");
    return 1;
  }
  InitScreen();
  InitMouse();
  StartMouse();
  fillDesktop();
  runShowcase();
  StopMouse();
  DoneScreen();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--headless") == 0) return runHeadless();
  if (argc > 1) {
    std::fprintf(stderr, "usage: showcase [--headless]\n");
    return 2;
  }
  return runTerminal();
}
