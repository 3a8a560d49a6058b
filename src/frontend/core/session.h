// The start of the program and of every user session: the DOS version check, the
// program directory, the choice of the fax server (configuration text, bindery, choice
// list), connect, open session and the user id, the change of server and the resident
// question.
#pragma once

#include <string>
#include <vector>

namespace lx::core {

inline constexpr std::string_view kProductName = "Zelko Lumarex";

// A warning box with `text`, then the end of the program with exit code 0.
[[noreturn]] void FatalStartMessage(std::string_view text);

// Program directory from the DOS program path, the DOS version (refused below 3.10).
void DetermineProgramDirectory();
void CheckDosVersion();
// The NetWare shell flag: an installed shell with at least one attached server.
void DetectNetWareShell();

// The server choice list "SERVER" over `names`; "" when it is left with Esc.
std::string ChooseServer(const std::vector<std::string>& names);

// Connect current server: the first time the name comes from the bindery and the
// configuration text (or the choice list); then connect, open session and WhoAmI.
void ConnectCurrentServer();
// Steps 6 to 8 with the stored name: connect (fatal message when it fails), open
// session, WhoAmI into the user id text.
void OpenUserSession();
// Command 514: true when another server was chosen and connected.
bool ChangeServer();

// Asks "Soll ~Zelko Lumarex~ resident geladen werden?" when Alt is held; ends the
// program unless the answer is yes.
void ResidentQuestion();

// The start screen show LXDOS.DMO of the program directory (also command 529).
void ShowStartScreen();

}  // namespace lx::core
