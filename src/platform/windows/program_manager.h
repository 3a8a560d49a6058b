// The Program Manager stand-in: the DDE server of service and topic "PROGMAN". A request
// for the item "PROGMAN" in text format returns the group names, each ended by CR LF;
// an execute string runs its commands in order and stops at the first that fails, which
// gives a negative acknowledgement:
//
//   CreateGroup(name[, file])  creates the group (an existing one is only activated)
//   ShowGroup(name, command)   activates an existing group (command 1 to 8)
//   DeleteGroup(name)          removes the group and its file
//   AddItem(command line[, name[, icon path[, icon index[, x, y[, directory[, hot key
//           [, minimise]]]]]]])  adds an item to the active group
//   DeleteItem(name)           removes the active group's item of that name
//
// The groups live in the Windows directory: PROGMAN.INI lists them ([Groups] Group1=
// C:\WINDOWS\NAME.GRP ...), and each group file is a profile text with a [Group]
// section (Name, Items) and one [ItemN] section per item (Name, Command, IconPath,
// IconIndex, X, Y, Directory, HotKey, Minimize). Every change is written at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/dde.h"
#include "platform/windows/progman_commands.h"

namespace lx::win {

struct ProgmanItem {
  std::string name;
  std::string command;
  std::string iconPath;
  std::string iconIndex;
  std::string x;
  std::string y;
  std::string directory;
  std::string hotKey;
  std::string minimize;
};

struct ProgmanGroup {
  std::string name;
  std::string file;  // DOS path of the group file
  std::vector<ProgmanItem> items;
};

class ProgramManager final : public DdeServer {
 public:
  // Loads the groups from the Windows directory and registers as "PROGMAN" / "PROGMAN".
  ProgramManager();
  ~ProgramManager() override;
  ProgramManager(const ProgramManager&) = delete;
  ProgramManager& operator=(const ProgramManager&) = delete;

  std::optional<std::string> Request(std::string_view item, uint16_t format) override;
  bool Execute(std::string_view commands) override;

  const std::vector<ProgmanGroup>& groups() const { return groups_; }
  const ProgmanGroup* findGroup(std::string_view name) const;

 private:
  bool run(const ProgmanCommand& cmd);
  bool createGroup(const std::vector<std::string>& args);
  bool showGroup(const std::vector<std::string>& args);
  bool deleteGroup(const std::vector<std::string>& args);
  bool addItem(const std::vector<std::string>& args);
  bool deleteItem(const std::vector<std::string>& args);
  int groupIndex(std::string_view name) const;
  std::string newGroupFile(std::string_view name) const;
  void load();
  bool saveGroup(const ProgmanGroup& g) const;
  bool saveGroupList() const;

  std::vector<ProgmanGroup> groups_;
  int active_ = -1;
};

}  // namespace lx::win
