/*
 * Maps keys to global commands and runs these through one installed handler, guarded by the two
 * bit sets in GlobalCommands. RunGlobalCommand holds the busy bit during the call, so a handler
 * that triggers its own command again gets nothing, while a different command can still run inside
 * it. Titles with an appended help number are taken apart here too.
 */
#include "toolkit/commands.h"

#include <array>
#include <utility>

namespace lx {

std::function<void(Word)> GlobalCommandHandler;
GlobalCommandSets GlobalCommands;
Word HelpContext = 0;

namespace {

constexpr std::array<std::pair<Word, Word>, 15> kGlobalKeys = {{
    {KF1, 500},
    {AltC, 501},
    {AltZ, 502},
    {AltK, 503},
    {AltA, 504},
    {AltE, 506},
    {AltN, 507},
    {AltX, 508},
    {AltS, 509},
    {ShiftF1, 510},
    {AltF, 512},
    {AltQ, 513},
    {CtrlF11, 514},
    {AltH, 518},
    {AltT, 531},
}};

// The set word and bit of a global command.
struct GuardBit {
  int set;
  Word bit;
};

GuardBit guardBit(Word cmd) {
  // Command 518 has offset 18, hence set 1 and bit 0004h. Callers check IsGlobalCommand first,
  // since other numbers would index outside the two words.
  int offset = cmd - cmGlobalFirst;
  return {offset / 16, static_cast<Word>(1u << (offset % 16))};
}

}  // namespace

Word GlobalKeyCommand(Word key) {
  for (const auto& [k, cmd] : kGlobalKeys)
    if (k == key) return cmd;
  return 0;
}

bool GlobalCommandDisabled(Word cmd) {
  if (!IsGlobalCommand(cmd)) return false;
  GuardBit g = guardBit(cmd);
  return (GlobalCommands.disabled[g.set] & g.bit) != 0;
}

bool GlobalCommandBusy(Word cmd) {
  if (!IsGlobalCommand(cmd)) return false;
  GuardBit g = guardBit(cmd);
  return (GlobalCommands.busy[g.set] & g.bit) != 0;
}

void SetGlobalCommandDisabled(Word cmd, bool disabled) {
  if (!IsGlobalCommand(cmd)) return;
  GuardBit g = guardBit(cmd);
  Word& w = GlobalCommands.disabled[g.set];
  w = static_cast<Word>(disabled ? w | g.bit : w & ~g.bit);
}

void RunGlobalCommand(Word cmd) {
  if (!IsGlobalCommand(cmd) || GlobalCommandDisabled(cmd) || GlobalCommandBusy(cmd)) return;
  GuardBit g = guardBit(cmd);
  GlobalCommands.busy[g.set] |= g.bit;
  // The bit is cleared again however the handler ends.
  struct Release {
    GuardBit g;
    ~Release() { GlobalCommands.busy[g.set] &= static_cast<Word>(~g.bit); }
  } release{g};
  if (GlobalCommandHandler) GlobalCommandHandler(cmd);
}

bool SplitHelpContext(std::string_view title, String& text, Word& help) {
  size_t n = title.size();
  // The length is tested first, so a short title is not read before its start. Without a code
  // `help` keeps its value.
  if (n < 3 || title[n - 3] != '\x02') {
    text = title;
    return false;
  }
  // The bytes 34h 01h give 0134h; the casts to Byte keep values from 80h up from turning negative.
  help = static_cast<Word>(static_cast<Byte>(title[n - 2]) | static_cast<Byte>(title[n - 1]) << 8);
  text = title.substr(0, n - 3);
  return true;
}

}  // namespace lx
