/*
 * Talks DDE with Program Manager to list its groups and to create the setup's group with its two
 * items. ProgramGroups and CreateProgramGroup each open their own conversation in a local object.
 * The strings of GroupCommands go out one at a time, with up to ten seconds for each
 * acknowledgement.
 */
#include "winsetup/program_group.h"

#include <cstring>

#include "platform/windows/dde.h"
#include "platform/windows/global_memory.h"
#include "platform/windows/progman_commands.h"
#include "winsetup/setup_texts.h"

namespace lx::winsetup {

using namespace win;

namespace {

constexpr pc::Micros kDdeTimeout = std::chrono::seconds(10);

// A shared block of the string's length plus one for the zero.
HGLOBAL commandBlock(const std::string& s) {
  HGLOBAL h = GlobalAlloc(s.size() + 1);
  std::span<uint8_t> bytes = GlobalLock(h);
  if (!bytes.empty()) std::memcpy(bytes.data(), s.data(), s.size());
  return h;
}

}  // namespace

std::optional<std::vector<std::string>> ProgramGroups() {
  DdeConversation dde;
  if (!dde.Initiate("PROGMAN", "PROGMAN")) return std::nullopt;
  std::optional<std::string> list = dde.Request("PROGMAN", CF_TEXT, kDdeTimeout);
  std::vector<std::string> groups;
  // An unanswered request gives an empty list; nullopt is kept for a failed Initiate.
  if (!list) return groups;
  size_t pos = 0;
  while (pos < list->size()) {
    size_t end = list->find_first_of("\r\n", pos);
    if (end == std::string::npos) end = list->size();
    // The empty piece between CR and LF is dropped, so "A\r\nB" gives A and B.
    if (end > pos) groups.push_back(list->substr(pos, end - pos));
    pos = end + 1;
  }
  return groups;
}

// destDir must end in a backslash, because the file names are appended directly. The old items are
// deleted before the new ones are added, so that a repeated setup does not double them.
std::vector<std::string> GroupCommands(std::string_view group, std::string_view destDir) {
  std::string g = ProgmanArgument(group);
  std::string dir(destDir);
  std::string help(kTextHelpTitle);
  return {
      "[ShowGroup(" + g + ", 1)][DeleteItem(" + std::string(kDefaultGroup) + ")]",
      "[DeleteItem(" + help + ")]",
      "[CreateGroup(" + g + ")][ShowGroup(" + g + ", 1)]",
      "[AddItem(" + ProgmanArgument(dir + "LXWIN.EXE") + ", " + std::string(kDefaultGroup) + ")]",
      "[AddItem(" + ProgmanArgument(dir + "LXWIN.HLP") + ", " + help + ")]",
  };
}

int CreateProgramGroup(std::string_view group, std::string_view destDir) {
  if (group.empty()) return 0;
  DdeConversation dde;
  if (!dde.Initiate("PROGMAN", "PROGMAN") || dde.AwaitingAck()) return 0;
  int acknowledged = 0;
  for (const std::string& cmd : GroupCommands(group, destDir)) {
    HGLOBAL block = commandBlock(cmd);
    if (!dde.PostExecute(block)) {
      // A block that could not be posted still belongs to this side; after a successful post it is
      // not freed here.
      GlobalFree(block);
      break;
    }
    if (!dde.WaitForAck(kDdeTimeout)) break;
    // A refused string is merely not counted and the next one still goes out; only a missing
    // acknowledgement ends the loop.
    if (dde.LastAckPositive()) ++acknowledged;
  }
  return acknowledged;
}

}  // namespace lx::winsetup
