// showcase: one window of each kind the toolkit builds, on the PC model. A main menu
// chooses the demo (its letter, its function key or a click): message box, question,
// progress window, cascading windows, warning, menu bar, form, entry list and the file,
// path and drive selection on two drives of a temporary tree. Esc or "Ende" quits. With
// --headless a fixed script drives the same session on the virtual clock and every
// screen it shows is printed as text.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "demos.h"
#include "platform/headless/headless.h"
#include "platform/pc/machine.h"
#include "platform/terminal/terminal_presentation.h"
#include "shared/cp437.h"
#include "toolkit/event_queue.h"
#include "toolkit/keyboard.h"
#include "toolkit/menu_box.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"
#include "toolkit/service_menu.h"

namespace {

using namespace lx;
using namespace lx::literals;
using namespace lx::showcase;

// An item text with the key code that also selects it (after the 03h mark).
std::string Keyed(std::string_view text, Word key) {
  std::string s(text);
  s += kKeyCodeMark;
  s += static_cast<char>(key >> 8);
  s += static_cast<char>(key & 0xFF);
  return s;
}

struct Demo {
  const char* text;  // CP437; empty: a separator
  Word key;          // 0: none besides the hotkey
  void (*run)();
};

const Demo kDemos[] = {
    {"~M~eldungsfenster>~F2~", KF2, MessageDemo},
    {"~F~rage mit Ja/Nein>~F3~", KF3, QuestionDemo},
    {"Fortschritts~a~nzeige>~F4~", KF4, ProgressDemo},
    {"~K~askadierende Fenster>~F5~", KF5, CascadeDemo},
    {"~W~arnung mit Symbol>~F6~", KF6, WarningDemo},
    {"", 0, nullptr},
    {"Men\x81leis~t~e>~F7~", KF7, MenuDemo},
    {"Ein~g~abeformular>~F8~", KF8, FormDemo},
    {"~L~iste>~F9~", KF9, ListDemo},
    {"~D~ateiauswahl", 0, FileDemo},
    {"~P~fadauswahl", 0, PathDemo},
    {"La~u~fwerksauswahl", 0, DriveDemo},
    {"", 0, nullptr},
};

// The main menu: a procedure item per demo, then "Ende" (which ends the box).
TMenu* MainMenu() {
  TMenuItem* items = NewMenuItem("~E~nde", kItemReportsPosition);
  for (auto d = std::rbegin(kDemos); d != std::rend(kDemos); ++d) {
    if (!*d->text)
      items = NewSeparator(items);
    else
      items = NewProcItem(d->key ? Keyed(d->text, d->key) : std::string(d->text), d->run, items);
  }
  return NewSubMenu("TOOLKIT-SCHAUFENSTER"_cp, items);
}

void runShowcase() {
  std::unique_ptr<TMenu> menu(MainMenu());
  RunMenu(*menu);
}

void fillDesktop() {
  ClearScreen(0x07);
  std::string shade(kScreenColumns, '\xB1');
  for (int y = 0; y < kScreenRows; ++y) WriteStrAttr(0, y, 0x17, shade);
  WriteStrAttr(0, 0, 0x70, std::string(kScreenColumns, ' '));
  WriteStrAttr(2, 0, 0x70, "Lumarex Toolkit"_cp);
}

void startToolkit() {
  InitScreen();
  InitMouse();
  StartMouse();
  InstallServiceMenu();
  MakeDemoDrives();
  fillDesktop();
}

void stopToolkit() {
  RemoveDemoDrives();
  StopMouse();
  DoneScreen();
}

int runHeadless() {
  lx::pc::machine().reset(std::make_unique<lx::pc::VirtualClock>());
  headless::HeadlessPresentation screen(lx::pc::Micros(200000));
  std::string last;
  IdleHook = [&] {
    std::string now = screen.screenText();
    if (now == last) return;
    last = now;
    std::printf("%s----\n", now.c_str());
  };
  // Message box, question (j: yes) and its answer, warning (W), cascade, progress.
  screen.keys({KF2, KRet, KF3, 0x246A, KRet, KF6, 0x1157, KRet, KF5, KF5, KESC, KESC, KF4});
  screen.pause(lx::pc::Micros(3000000));
  // Menu bar: file menu, export submenu, "als Text"; then "Öffnen" by the arrow keys.
  screen.key(KF7);
  screen.type("det");
  screen.keys({KRet, KESC, KESC});
  screen.type("d");
  screen.keys({KEnd, KUp, KUp, KRet, KRet, KESC});
  // Form: a town in the second line, F10 keeps it.
  screen.keys({KF8, KDn});
  screen.type("Bonn");
  screen.keys({KF10, KRet});
  // List: mark the first town, find HAN..., choose it.
  screen.keys({KF9, 0x3920});
  screen.type("han");
  screen.keys({KRet, KRet});
  // File selection: into POST, choose BRIEF1.TXT; the drive list; the end.
  screen.type("dp");
  screen.key(KRet);
  screen.type("b");
  screen.keys({KRet, KRet});
  screen.type("u");
  screen.keys({KESC, KESC});
  startToolkit();
  runShowcase();
  stopToolkit();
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
  startToolkit();
  runShowcase();
  stopToolkit();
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
