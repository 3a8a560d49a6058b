/*
 * Collects the attached NetWare servers into the installer's shared state and lets the user pick
 * the one to work on. DiscoverServers fills the table with name, version and whether the service
 * module is there; ChooseServer builds a list of indices into that table, runs the list dialog and
 * stores the pick as server root and version. DiscoverServers therefore has to run first. The root
 * stored here is the prefix that later path building starts from.
 */
#include "install/server_choice.h"

#include <algorithm>
#include <vector>

#include "install/install_net.h"
#include "install/install_state.h"
#include "install/install_ui.h"
#include "shared/numtext.h"
#include "shared/streams.h"
#include "toolkit/commands.h"
#include "toolkit/record_list.h"

namespace lx::install {

namespace {

constexpr std::string_view kServerListTitle = "NetWare-Server";
constexpr std::string_view kServiceModule = "\\SYS:LUMAREX\\CODE\\LUMAREX.NLM";
constexpr size_t kNameColumn = 30;
constexpr int kRecordSize = 81;
constexpr int kMaxRows = 8;

// Pads the name to 30 characters so that the versions line up: "FS1" gets 27 blanks. A longer name
// is not cut and pushes its version to the right.
std::string EntryText(const ServerEntry& server) {
  std::string text(std::string_view(server.name));
  if (text.size() < kNameColumn) text.append(kNameColumn - text.size(), ' ');
  return text + std::string(std::string_view(server.versionText));
}

// Shows the entries of `servers` (indices into the table) and returns the chosen index.
int RunServerList(std::string_view title, const std::vector<int>& servers, int current) {
  int width = static_cast<int>(title.size()) + 6;
  for (int i : servers)
    width = std::max(width, static_cast<int>(EntryText(State().servers[i]).size()) + 4);
  // At least one and at most 8 rows are shown, however many servers there are.
  int rows = std::clamp(static_cast<int>(servers.size()), 1, kMaxRows);
  // Each round builds a new list with the original entry current again, because a cancelled list
  // comes back here when the user decides against aborting.
  for (;;) {
    int chosen = current;
    TRecordList list(std::min(width, 78), rows + 2, 0, kRecordSize, &chosen);
    list.SetTitle(title);
    for (int i : servers) list.AddText(EntryText(State().servers[i]));
    // The list counts from 1, the vector from 0. With servers {0, 2, 5} and chosen 2 the result is
    // table index 2. The clamp keeps an out-of-range choice inside the vector, which must not be
    // empty.
    if (list.RunModal() != cmCancel)
      return servers[std::clamp(chosen, 1, static_cast<int>(servers.size())) - 1];
    AbortQuestion();
  }
}

// For "FS1" the root becomes "FS1\SYS:", without a backslash at the end.
void TakeServer(const ServerEntry& server) {
  InstallState& s = State();
  s.serverRoot = std::string(std::string_view(server.name)) + "\\SYS:";
  s.serverMajor = server.major;
  s.serverMinor = server.minor;
}

}  // namespace

std::string VersionNumber(Byte major, Byte minor) {
  return "v" + std::to_string(major) + "." + IntToStrZ(minor, 2).str();
}

std::string VersionText(Byte major, Byte minor, Word maxConnections) {
  std::string text = VersionNumber(major, minor);
  // Just major version 4 goes without the user count; any other major version shows it.
  if (major != 4) text += " (" + std::to_string(maxConnections) + " User)";
  return text;
}

// Empty slots are skipped, so the position in the state's table can differ from the shell's slot.
// The no-service-seen flag is only ever cleared here; it must be set beforehand to mean anything.
int DiscoverServers() {
  InstallState& s = State();
  s.serverCount = 0;
  int preselect = 1;
  auto names = ServerNameTable();
  for (size_t slot = 0; slot < names.size(); ++slot) {
    if (names[slot].empty()) continue;
    ServerEntry& entry = s.servers[s.serverCount++];
    entry = ServerEntry{};
    entry.name = names[slot];
    // Server numbers start at 1, hence slot + 1. When the query fails the server stays in the list
    // with an empty version text.
    if (auto info = ReadServerInformation(static_cast<int>(slot) + 1)) {
      entry.major = info->major;
      entry.minor = info->minor;
      entry.versionText = VersionText(info->major, info->minor, info->maxConnections);
    }
    if (ExistDatei(names[slot] + std::string(kServiceModule), AnyFileAttr)) {
      entry.carriesService = true;
      s.noServiceSeen = false;
      // The count was already raised for this entry, so it is the entry's 1-based position. With
      // several carriers the last one wins; with none the first entry stays preselected.
      preselect = s.serverCount;
    }
  }
  return preselect;
}

void ChooseServer(bool withService, int preselect) {
  InstallState& s = State();
  std::vector<int> servers;
  for (int i = 0; i < s.serverCount; ++i)
    if (!withService || s.servers[i].carriesService) servers.push_back(i);
  // RunServerList needs at least one entry, for its clamp as well as its index; ending the program
  // here guarantees that for both kinds of list.
  if (servers.empty()) {
    AttentionSound();
    InstallNotice(InstallText(1010));
    EndInstall(0);
  }
  std::string title = withService ? InstallText(1011) : std::string(kServerListTitle);
  // The preselection is a position in the full table and fits only the unfiltered list, where
  // positions agree; the reduced list starts at its first entry.
  TakeServer(s.servers[RunServerList(title, servers, withService ? 1 : preselect)]);
}

}  // namespace lx::install
