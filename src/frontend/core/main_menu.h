// The main menu and the dispatch of the global commands 500 ... 531: the menu tree, the
// main menu session, the dispatcher that the toolkit's command guard calls, the help
// and system information windows and the message of a temporary leave.
#pragma once

#include <functional>
#include <memory>

#include "shared/allgtyps.h"
#include "toolkit/menu_item.h"

namespace lx::core {

inline constexpr Word cmRebuildMenu = 117;  // a main menu window ending so is built anew
inline constexpr Word kConsoleRight = 4;    // user rights bit of the console operator

// The main menu tree for a user rights word (the console entry needs bit value 4).
// `console` and `settings` are the procedures of the two entries without a command.
TMenu* BuildMainMenu(Word rights, std::function<void()> console,
                     std::function<void()> settingsDialog);

// The function a command starts; the windows of the other parts register theirs here.
// A command without a function does nothing.
void SetCommandFunction(Word command, std::function<void()> function);
// The dispatcher (GlobalCommandHandler): the command's function, run directly.
void Dispatch(Word command);
// Installs Dispatch as the toolkit's GlobalCommandHandler and the core's own commands
// (509 console, 510, 514, 518, 529, 530).
void InstallDispatcher();

// Command 508 when not resident.
void TemporaryLeave();
// Commands 518 and 510.
void HelpWindow();
void SystemInformation();

// Connects, runs the main menu until it ends with anything but 117, closes the session.
void MainMenuSession();

}  // namespace lx::core
