// The menu bar over the top screen row: menu boxes with hotkeys, key hints, separators
// and a submenu; a multiple-choice menu with marks and a single-choice menu with ids.
// Chosen commands reach the desk below the bar, which reports them.
#include <string>

#include "demos.h"
#include "shared/cp437.h"
#include "toolkit/commands.h"
#include "toolkit/container.h"
#include "toolkit/menu_bar.h"
#include "toolkit/menu_box.h"
#include "toolkit/screen.h"

namespace lx::showcase {
namespace {

using namespace lx::literals;

constexpr Word cmDemoNew = 601;
constexpr Word cmDemoOpen = 602;
constexpr Word cmDemoQuit = 699;

const char* CommandName(Word cmd) {
  switch (cmd) {
    case cmDemoNew:
      return "Neu";
    case cmDemoOpen:
      return "\x99"
             "ffnen";
    default:
      return nullptr;
  }
}

// Marks of the multiple-choice menu, kept between its openings.
ByteSet optionMarks;
Word sortOrder = 1;

void ChooseOptions() {
  TMenu menu;
  menu.Title = "ANZEIGE";
  menu.Items = NewChoiceItem(
      "~S~tatuszeile", 1, mo_Togle,
      NewChoiceItem("~U~hrzeit", 2, mo_Togle, NewChoiceItem("~T~asten", 3, mo_Togle)));
  if (RunMenu(menu, &optionMarks) == 0) return;
  std::string shown;
  for (int i = 0; i < 3; ++i)
    if (optionMarks.test(i)) shown += std::to_string(i + 1);
  ShowResult("Markiert: " + (shown.empty() ? std::string("keine") : shown));
}

void ChooseSorting() {
  TMenu menu;
  menu.Title = "SORTIERUNG";
  menu.Items = NewChoiceItem("nach ~N~ame", 1, mo_IDNr,
                             NewChoiceItem("nach ~D~atum", 2, mo_IDNr,
                                           NewChoiceItem("nach ~G~r\x94\xE1"
                                                         "e",
                                                         3, mo_IDNr)));
  if (Word id = RunMenu(menu, nullptr, sortOrder)) {
    sortOrder = id;
    ShowResult("Sortierung " + std::to_string(id));
  }
}

TMenu* FileMenu() {
  // The submenu's items run procedures: a command posted from a submenu is read by the
  // box that opened it and does not reach the desk.
  TMenu* exportMenu = NewSubMenu(
      "EXPORT",
      NewProcItem(
          "als ~T~ext", [] { ShowResult("Befehl: Export als Text"); },
          NewProcItem("als T~a~belle", [] { ShowResult("Befehl: Export als Tabelle"); })));
  return NewSubMenu(
      "", NewMenuItem("~N~eu>~Ins~", cmDemoNew,
                      NewMenuItem("~\x99~ffnen", cmDemoOpen,
                                  NewSeparator(NewSubMenuItem(
                                      "~E~xport", exportMenu,
                                      NewSeparator(NewMenuItem("~B~eenden", cmDemoQuit)))))));
}

TMenu* ViewMenu() {
  return NewSubMenu("", NewProcItem("~A~nzeige ...", ChooseOptions,
                                    NewProcItem("~S~ortierung ...", ChooseSorting)));
}

// The screen below the bar: reports the commands of the menus; Esc or "Beenden" ends.
class MenuDesk : public TContainer {
 public:
  MenuDesk() : TContainer(TRect{0, 0, kScreenColumns, kScreenRows}) { StateBits |= vsModal; }
  void OnUnhandled(EventRec& ev) override {
    if (ev.kind() == evCommand && ev.command() == cmDemoQuit) {
      MarkHandled(ev);
      Finish(cmCancel);
    } else if (ev.kind() == evCommand && CommandName(ev.command())) {
      Word cmd = ev.command();
      MarkHandled(ev);
      ShowResult(std::string("Befehl: ") + CommandName(cmd));
    } else if (ev.kind() == evKeyDown && ev.key() == KESC) {
      MarkHandled(ev);
      Finish(cmCancel);
    } else {
      TContainer::OnUnhandled(ev);
    }
  }
};

}  // namespace

void MenuDemo() {
  TScreen saved;
  SaveScreen(saved);
  DrawOnScreen();
  std::string hint =
      " Men\x81leiste: Buchstabe, Pfeile, Enter oder Klick \xF9 ESC zur\x81"
      "ck";
  hint.resize(kScreenColumns, ' ');
  WriteStrAttr(0, kScreenRows - 1, 0x70, hint);
  {
    MenuDesk desk;
    TMenuBar* bar = NewMenuBar(NewBarItem(0, "~D~atei", "DATEI", FileMenu(),
                                          NewBarItem(0, "~A~nsicht", "ANSICHT", ViewMenu())));
    desk.AddChild(bar);
    desk.FocusChild(bar);
    desk.RunModal();
  }
  RestoreScreen(saved);
}

}  // namespace lx::showcase
