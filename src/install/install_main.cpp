// The installer's start-up, main loop and exit handler.
#include "install/install_main.h"

#include <cstdint>
#include <new>
#include <stdexcept>

#include "install/install_modes.h"
#include "install/install_net.h"
#include "install/install_state.h"
#include "install/install_ui.h"
#include "install/server_choice.h"
#include "install/source_root.h"
#include "packing/pc_show.h"
#include "platform/dos/dos.h"
#include "shared/numtext.h"
#include "shared/strings.h"
#include "toolkit/cursor.h"
#include "toolkit/menu_box.h"
#include "toolkit/menu_item.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace lx::install {

namespace {

// The forced end of EndInstall, caught by RunInstall.
struct InstallEnd {
  // 0 stands for an ordinary end; any other value makes ExitHandler report an error.
  int code;
};

constexpr std::string_view kShowFile = "INSTALL.DMO";
constexpr unsigned kShowFlags = 3;  // keep the last frame, keys do not end the show
constexpr int kOutOfMemory = 203;
constexpr int kUnhandledError = 217;

// Only decides which language item is preselected; the choice remains with the user.
bool PrefersGerman(Word country) {
  return country == 37 || country == 41 || country == 43 || country == 49;
}

void PlayStartShow() {
  ClearScreen();
  std::string file = DriveOfPath(dos::machineDos().programPath()) + std::string(kShowFile);
  show::playShowFile(file, kShowFlags, [] { return UINT32_MAX; });
}

void ChooseLanguage() {
  InstallState& s = State();
  // Skipped when StartUp has already settled on German because CdCopyPresent returned true.
  if (s.language == Language::NotChosen) {
    TMenu menu;
    menu.Title = "SPRACHE/LANGUAGE";
    menu.Items = NewMenuItem("~D~eutsch bitte", kItemReportsPosition,
                             NewMenuItem("~E~nglish please", kItemReportsPosition));
    Word choice = RunMenu(menu, nullptr, PrefersGerman(s.countryCode) ? 1 : 2);
    // Every result other than 1 selects English, including the 0 that MainMenu treats as a menu
    // left without a choice.
    s.language = choice == 1 ? Language::German : Language::English;
  }
  ApplyLanguageLabels();
  LogLine(s.language == Language::German ? "\xFE Language selected is GERMAN"
                                         : "\xFE Language selected is ENGLISH");
}

void CheckShell() {
  if (ShellLoggedIn()) return;
  ErrorSound();
  InstallNotice(InstallText(1022));
  EndInstall(0);
}

void StartUp(const std::vector<std::string>& parameters) {
  InstallState& s = State();
  // Resets the whole shared state, so it has to come before anything else is stored there.
  s = InstallState{};
  s.language = CdCopyPresent() ? Language::German : Language::NotChosen;
  Word country = dos::machineDos().countryCode();
  // A country code of 0 is replaced by 1, so later readers of the state do not meet 0.
  s.countryCode = country == 0 ? 1 : country;
  LogLine("\xFE Detected Country-Code is " + std::to_string(s.countryCode));
  LogLine(" ");
  LogLine("***** INSTALL STARTED ***");
  s.sourceRoot = parameters.empty() ? std::string()
                                    : std::string(std::string_view(UpperString(parameters[0])));
  PlayStartShow();
  ChooseLanguage();
  CheckShell();
  LogLine("\xFE INSTALL started");
}

// The main menu; returns item 1, 3 or 4, or ends the program for item 6.
int MainMenu() {
  for (;;) {
    TMenu menu;
    menu.Title = InstallText(4000);
    // Separators take up positions too: the four texts sit at 1, 3, 4 and 6, with separators at 2
    // and 5. Inserting or removing a line shifts the values that RunMode and the kItem constants
    // rely on.
    menu.Items = NewMenuItem(
        InstallText(4001), kItemReportsPosition,
        NewSeparator(NewMenuItem(
            InstallText(4002), kItemReportsPosition,
            NewMenuItem(InstallText(4003), kItemReportsPosition,
                        NewSeparator(NewMenuItem(InstallText(4004), kItemReportsPosition))))));
    Word choice = RunMenu(menu, nullptr, State().lastMenuItem);
    if (choice == 0) {
      // If the abort question returns, the menu is built and shown again.
      AbortQuestion();
      continue;
    }
    // Kept in the state so that the next menu opens on the same item.
    State().lastMenuItem = choice;
    if (choice == kItemEnd) {
      LogLine("\xFE INSTALL terminated");
      EndInstall(0);
    }
    return choice;
  }
}

bool AnyServerCarriesService() {
  for (int i = 0; i < State().serverCount; ++i)
    if (State().servers[i].carriesService) return true;
  return false;
}

// Everything but update and add line runs the complete installation, including the mode MainLoop
// sets without asking.
void RunMode(int mode) {
  if (mode == kItemUpdate)
    UpdateInstallation();
  else if (mode == kItemAddLine)
    AddLineInstallation();
  else
    CompleteInstallation();
}

void MainLoop() {
  InstallState& s = State();
  do {
    // Repeated on each round, so the server list and the preselection are fresh after an
    // installation.
    int preselect = DiscoverServers();
    // The menu appears only if at least one server found already carries the service; otherwise a
    // complete installation starts directly.
    int mode = AnyServerCarriesService() ? MainMenu() : kItemComplete;
    ChooseServer(mode != kItemComplete, preselect);
    RunMode(mode);
    // After a finished installation the next menu has the end item preselected.
    s.lastMenuItem = kItemEnd;
  } while (!s.noServiceSeen);
  LogLine("\xFE INSTALL terminated");
}

// The exit handler: a run-time error is logged and shown; the screen is cleared and the
// cursor restored in every case.
void ExitHandler(int code) {
  // The report can itself call EndInstall, for instance when LogLine cannot write. Catching that
  // here lets the screen and cursor steps below still run.
  if (code != 0) {
    try {
      LogLine("HALT: Critical error occured.");
      ErrorSound();
      InstallNotice(InstallText(1000, IntToStrZ(code, 2)));
    } catch (const InstallEnd&) {
      // the abort question or a failing log ended the report early
    }
  }
  ClearScreen();
  SetCursorPos(0, 0);
  ShowCursor();
}

}  // namespace

[[noreturn]] void EndInstall(int exitCode) {
  // Thrown rather than exiting at once, so destructors on the way run, such as the one closing the
  // progress window. It has to be called below the try block in RunInstall or the one in
  // ExitHandler.
  throw InstallEnd{exitCode};
}

int RunInstall(const std::vector<std::string>& parameters) {
  InitScreen();
  InitMouse();
  int code = 0;
  // The handlers go from special to general: bad_alloc is a std::exception and would get code 217
  // instead of 203 if the last handler came first. InstallEnd has no base class, so it passes any
  // handler for std::exception untouched.
  try {
    StartUp(parameters);
    MainLoop();
  } catch (const InstallEnd& end) {
    code = end.code;
  } catch (const RunTimeError& error) {
    code = error.code;
  } catch (const std::bad_alloc&) {
    code = kOutOfMemory;
  } catch (const std::exception&) {
    code = kUnhandledError;
  }
  // Runs before the mouse and screen are shut down, because it may still have to show a notice.
  ExitHandler(code);
  StopMouse();
  DoneScreen();
  return 0;
}

}  // namespace lx::install
