// Command numbers of the toolkit, the global key table, the command guard of the global
// commands 500 ... 531 and the current help context.
#pragma once

#include <functional>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

inline constexpr Word cmOk = 10;      // accept
inline constexpr Word cmCancel = 11;  // cancel, close
inline constexpr Word cmYes = 12;     // answers of the message boxes
inline constexpr Word cmNo = 13;
inline constexpr Word cmFocused = 50;       // broadcast: a child gained the focus
inline constexpr Word cmUnfocused = 51;     // broadcast: a child lost the focus
inline constexpr Word cmEndModal = 101;     // ends a modal container
inline constexpr Word cmServiceMenu = 102;  // a window's SERVICE pop-up menu
inline constexpr Word cmNewEntry = 103;
inline constexpr Word cmDeleteEntry = 104;
inline constexpr Word cmSearch = 105;  // the three overridable window operations
inline constexpr Word cmPrint = 106;
inline constexpr Word cmParameters = 107;
inline constexpr Word cmCloseStack = 116;  // closes every window of the stack
inline constexpr Word cmAnnounce = 120;    // a window announcing itself (voAnnounce)
inline constexpr Word cmAttachField = 121;
inline constexpr Word cmWindowOp = 125;        // a further overridable window operation
inline constexpr Word cmCloseToBottom = 1000;  // closes all but the lowest window
inline constexpr Word cmCloseAll = 1001;
inline constexpr Word cmGlobalFirst = 500;
inline constexpr Word cmGlobalLast = 531;

constexpr bool IsGlobalCommand(Word cmd) {
  return cmd >= cmGlobalFirst && cmd <= cmGlobalLast;
}

// The global command 500 ... 531 a key stands for in the global key table; 0 when none.
Word GlobalKeyCommand(Word key);

// The application's handler of the global commands (the front end installs it).
extern std::function<void(Word)> GlobalCommandHandler;

// The command guard: a busy set and a disabled set, each a pair of 16-bit sets (commands
// 500 ... 515 in the first word, 516 ... 531 in the second).
struct GlobalCommandSets {
  Word busy[2] = {0, 0};
  Word disabled[2] = {0, 0};
};
extern GlobalCommandSets GlobalCommands;

// Runs GlobalCommandHandler(cmd) unless the command is disabled or already running; the
// command counts as busy while the handler runs. Commands outside 500 ... 531 are ignored.
void RunGlobalCommand(Word cmd);
void SetGlobalCommandDisabled(Word cmd, bool disabled);
bool GlobalCommandDisabled(Word cmd);
bool GlobalCommandBusy(Word cmd);

// The current help context number.
extern Word HelpContext;

// A title whose third-from-last byte is 02h carries a help context number in its last two
// bytes (low byte first). Returns the title without them and stores the number in `help`
// (true); a title without a code comes back unchanged (false).
bool SplitHelpContext(std::string_view title, String& text, Word& help);

}  // namespace lx
