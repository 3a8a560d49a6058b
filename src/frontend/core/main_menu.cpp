/*
 * Builds the main menu and runs the global commands through one table of functions.
 * InstallDispatcher makes Dispatch the toolkit's handler and enters the core's own commands;
 * further ones are added with SetCommandFunction. Dispatch loads a command's overlay and then
 * calls its function. The console and settings entries carry their own procedures and bypass the
 * table. MainMenuSession opens the user session, shows the menu until it ends, and closes the
 * session.
 */
#include "frontend/core/main_menu.h"

#include <array>
#include <string>

#include "frontend/api/catalogue.h"
#include "frontend/core/broadcast.h"
#include "frontend/core/console.h"
#include "frontend/core/overlay.h"
#include "frontend/core/program.h"
#include "frontend/core/session.h"
#include "frontend/core/settings_dialog.h"
#include "platform/dos/dos.h"
#include "platform/memory/ems.h"
#include "platform/memory/xms.h"
#include "shared/cp437.h"
#include "toolkit/commands.h"
#include "toolkit/event_queue.h"
#include "toolkit/keyboard.h"
#include "toolkit/menu_box.h"
#include "toolkit/message_box.h"

namespace lx::core {

using namespace lx::literals;

namespace {

constexpr int kMainMenuWidth = 20;
// The 16 is 13 characters of name plus three markup bytes; without it the view would stop before
// the zero byte.
constexpr std::string_view kMainTitle{"Zelko Lumarex\x02\x08\x00", 16};

// A static inside the function exists from its first use on, so registration does not depend on
// the order of static initialisation. Index 0 belongs to cmGlobalFirst.
std::array<std::function<void()>, cmGlobalLast - cmGlobalFirst + 1>& functions() {
  static std::array<std::function<void()>, cmGlobalLast - cmGlobalFirst + 1> table;
  return table;
}

// The main menu window: F1 asks for the help window of the desktop.
class MainMenuBox : public TMenuBox {
 public:
  using TMenuBox::TMenuBox;
  void OnKey(EventRec& ev) override {
    if (ev.key() != KF1) return TMenuBox::OnKey(ev);
    MarkHandled(ev);
    RunGlobalCommand(518);
  }
};

// Each item takes its successor as the last argument, so the list reads from the outside in: 505,
// 506, a separator, 512, 511.
TMenu* CommunicationMenu() {
  return NewSubMenu(
      "KOMMUNIKATION",
      NewMenuItem("~S~endebuch\xFE", 505,
                  NewMenuItem("~E~mpfangsbuch\xFE", 506,
                              NewSeparator(NewMenuItem("Einfaches ~F~ax\xFE", 512,
                                                       NewMenuItem("~A~ufträge\xFE"_cp, 511))))));
}

TMenu* ExtrasMenu() {
  return NewSubMenu(
      "ZUSÄTZE"_cp,
      NewMenuItem(
          "~N~ummernbuch\xFE", 507,
          NewSeparator(NewMenuItem(
              "~T~aschenrechner", 501,
              NewMenuItem(
                  "~K~alender", 503,
                  NewMenuItem("~Z~eitanzeige", 502,
                              NewMenuItem("~A~SCII-Tabelle", 504,
                                          NewSeparator(NewMenuItem(
                                              "~L~umarex-Server\xFE", 514,
                                              NewMenuItem("~Q~ueue-Umleitung\xFE", 513))))))))));
}

// Command 509 has two meanings, chosen by whether Ctrl is down when it runs. The function of 505
// is called without Dispatch, so its slot must be tested here: calling an empty std::function
// throws.
void ConsoleOrSendJournal() {
  if (BiosShiftFlags() & sb1_CtrlTaste) {
    ServerConsole();
    return;
  }
  if (functions()[505 - cmGlobalFirst]) functions()[505 - cmGlobalFirst]();
}

std::string FreeMemoryText(bool present, uint32_t freeBytes) {
  // Whole kilobytes, rounded down: 1,000,000 bytes give 976 KB.
  return present ? std::to_string(freeBytes / 1024) + " KB frei" : std::string("unbekannt!");
}

}  // namespace

TMenu* BuildMainMenu(Word rights, std::function<void()> console,
                     std::function<void()> settingsDialog) {
  // Built from the end, since an item needs its successor. Rights 5 contain bit 4, so the console
  // entry goes in front of the settings; with rights 3 `console` stays unused.
  TMenuItem* tail = NewProcItem("~E~instellungen\xFE", std::move(settingsDialog));
  if (rights & kConsoleRight) tail = NewProcItem("~L~umarex Konsole", std::move(console), tail);
  TMenuItem* items =
      NewSubMenuItem("~K~ommunikation", CommunicationMenu(),
                     NewSubMenuItem("~Z~usätze"_cp, ExtrasMenu(), NewSeparator(tail)));
  return NewSubMenu(kMainTitle, items, kMainMenuWidth);
}

void SetCommandFunction(Word command, std::function<void()> function) {
  // A number outside the global range is ignored. A later function replaces the earlier one, and
  // an empty one switches the command off.
  if (IsGlobalCommand(command)) functions()[command - cmGlobalFirst] = std::move(function);
}

void Dispatch(Word command) {
  if (!IsGlobalCommand(command)) return;
  // This refers to the table slot and is no copy, so a command must not replace its own entry
  // while it runs.
  const auto& function = functions()[command - cmGlobalFirst];
  if (!function) return;
  // Comes after the empty test, so a command without a function loads nothing. If the load fails
  // for good it throws, and the function is not run.
  LoadCommandOverlay(command);
  function();
}

void TemporaryLeave() {
  MessageBox(0, "", "Temporäres Verlassen nur im\xFC~residenten~ Zustand möglich!"_cp);
}

void HelpWindow() {
  MessageBox(2, "HILFE",
             "Globale Tasten:\xFC"
             "~Alt-S~ Sendebuch  ~Alt-E~ Empfangsbuch\xFC"
             "~Alt-N~ Nummernbuch  ~Alt-F~ Einfaches Fax\xFC"
             "~Alt-C~ Rechner  ~Alt-K~ Kalender  ~Alt-Z~ Uhr\xFC"
             "~Alt-A~ ASCII-Tabelle  ~Alt-Q~ Queue-Umleitung\xFC"
             "~Strg-Alt-S~ Konsole  ~Strg-F11~ Server\xFC"
             "~Shift-F1~ Systeminformation"_cp);
}

void SystemInformation() {
  dos::Dos& d = dos::machineDos();
  auto station = d.machineName();
  dos::DosVersion v = d.version();
  std::string text =
      std::string("StnName  : ") +
      (station.ok() && !station.value.empty() ? station.value : std::string("unbekannt!"));
  // A minor version below 10 gets a leading zero: 5 and 0 show as 5.00. The literals are split
  // after \xFC because the D of DOS, like the E of EMS and the B of Benutzer below, would count as
  // a hex digit.
  text +=
      "\xFC"
      "DOS      : " +
      std::to_string(v.major) + "." + (v.minor < 10 ? "0" : "") + std::to_string(v.minor);
  text +=
      "\xFC"
      "NetWare  : " +
      std::string(program().netWareShell ? "NOVELL NetWare" : "unbekannt!");
  text +=
      "\xFC"
      "EMS      : " +
      FreeMemoryText(memory::machineEms().present(), memory::machineEms().freeBytes());
  text +=
      "\xFC"
      "XMS      : " +
      FreeMemoryText(memory::machineXms().present(), memory::machineXms().freeBytes());
  text +=
      "\xFC"
      "Server   : " +
      program().serverName;
  text +=
      "\xFC"
      "Benutzer : " +
      program().userName + " (" + program().userIdText + ")";
  MessageBox(2, "SYSTEM", text);
}

void InstallDispatcher() {
  GlobalCommandHandler = Dispatch;
  SetCommandFunction(508, [] {
    if (!program().resident) TemporaryLeave();
  });
  SetCommandFunction(509, ConsoleOrSendJournal);
  SetCommandFunction(510, SystemInformation);
  SetCommandFunction(514, [] { ChangeServer(); });
  SetCommandFunction(518, HelpWindow);
  SetCommandFunction(529, ShowStartScreen);
  SetCommandFunction(530, ShowPendingBroadcast);
}

void MainMenuSession() {
  OpenUserSession();
  for (;;) {
    // The rights are asked for in each round, so a rebuilt menu gains or loses the console entry
    // with them.
    std::unique_ptr<TMenu> menu(BuildMainMenu(api::GetUserRights(), ServerConsole, SettingsDialog));
    Word result;
    {
      // The box works on the menu tree, so this inner scope ends it before the tree is freed.
      MainMenuBox box(*menu);
      box.Open();
      result = box.RunModal();
      ClearPendingEvent();
    }
    if (result != cmRebuildMenu) break;
  }
  api::CloseSession();
}

}  // namespace lx::core
