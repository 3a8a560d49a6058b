/*
 * Keeps program groups and their items in memory and answers DDE requests and execute strings on
 * them. The constructor fills groups_ from disk; after that Execute parses a string and run passes
 * each command to its handler, which changes groups_ and writes the affected files. The commands
 * share active_, the index of the group that AddItem and DeleteItem work on, so a CreateGroup or
 * ShowGroup has to come before them.
 */
#include "platform/windows/program_manager.h"

#include <cctype>

#include "platform/windows/dos_file.h"
#include "platform/windows/ini_text.h"
#include "platform/windows/windows_system.h"

namespace lx::win {

namespace {

constexpr std::string_view kIniFile = "PROGMAN.INI";

std::string windowsPath(std::string_view name) {
  return WindowsDosDirectory() + "\\" + std::string(name);
}

// Gives an empty string for an argument that was left out, so the handlers can treat missing and
// empty alike.
std::string arg(const std::vector<std::string>& args, size_t i) {
  return i < args.size() ? args[i] : std::string();
}

// The program's name without directory and extension, for an item given without one.
std::string itemNameOf(std::string_view commandLine) {
  // For C:\WINDOWS\CALC.EXE /x this leaves C:\WINDOWS\CALC.EXE, then CALC.EXE, then CALC.
  std::string_view prog = commandLine.substr(0, commandLine.find(' '));
  size_t slash = prog.find_last_of("\\:");
  if (slash != std::string_view::npos) prog.remove_prefix(slash + 1);
  return std::string(prog.substr(0, prog.find('.')));
}

}  // namespace

ProgramManager::ProgramManager() {
  // Loading comes before registering, so the groups are in place when the first client can
  // connect.
  load();
  RegisterDdeServer("PROGMAN", "PROGMAN", this);
}

ProgramManager::~ProgramManager() {
  // The registration holds this object's address, so it must end with the object.
  RevokeDdeServer(this);
}

void ProgramManager::load() {
  IniText list(ReadDosFile(windowsPath(kIniFile)).value_or(std::string()));
  // A missing PROGMAN.INI or [Groups] section gives an empty list. Every key is tried as a group,
  // Order too; one whose value names no readable file is skipped.
  for (const std::string& key : list.keys("Groups").value_or(std::vector<std::string>())) {
    std::string file = list.value("Groups", key).value_or(std::string());
    auto text = ReadDosFile(file);
    if (!text) continue;
    IniText g(*text);
    ProgmanGroup group{g.value("Group", "Name").value_or(std::string()), file, {}};
    // Group names are the lookup key, so they must be non-empty and unique; of two files with the
    // same name the first one listed wins.
    if (group.name.empty() || groupIndex(group.name) >= 0) continue;
    int count = std::atoi(g.value("Group", "Items").value_or("0").c_str());
    // The limit of 1000 bounds the loop when Items holds a huge number. Gaps in the numbering are
    // passed over, and the next save numbers the items from 1 without gaps.
    for (int i = 1; i <= count && i <= 1000; ++i) {
      std::string s = "Item" + std::to_string(i);
      if (!g.hasSection(s)) continue;
      auto v = [&](std::string_view key) { return g.value(s, key).value_or(std::string()); };
      group.items.push_back({v("Name"), v("Command"), v("IconPath"), v("IconIndex"), v("X"), v("Y"),
                             v("Directory"), v("HotKey"), v("Minimize")});
    }
    groups_.push_back(std::move(group));
  }
}

bool ProgramManager::saveGroup(const ProgmanGroup& g) const {
  // Starts from an empty text, so sections of deleted items don't survive in the file.
  IniText ini;
  ini.set("Group", "Name", g.name);
  ini.set("Group", "Items", std::to_string(g.items.size()));
  for (size_t i = 0; i < g.items.size(); ++i) {
    const ProgmanItem& it = g.items[i];
    std::string s = "Item" + std::to_string(i + 1);
    ini.set(s, "Name", it.name);
    ini.set(s, "Command", it.command);
    ini.set(s, "IconPath", it.iconPath);
    ini.set(s, "IconIndex", it.iconIndex);
    ini.set(s, "X", it.x);
    ini.set(s, "Y", it.y);
    ini.set(s, "Directory", it.directory);
    ini.set(s, "HotKey", it.hotKey);
    ini.set(s, "Minimize", it.minimize);
  }
  return WriteDosFile(g.file, ini.text());
}

bool ProgramManager::saveGroupList() const {
  std::string path = windowsPath(kIniFile);
  // Starts from the present file to keep its other sections; only [Groups] is rebuilt, which drops
  // the keys of groups that are gone.
  IniText ini(ReadDosFile(path).value_or(std::string()));
  ini.removeSection("Groups");
  ini.set("Groups", "Order", "");
  std::string order;
  for (size_t i = 0; i < groups_.size(); ++i) {
    std::string key = "Group" + std::to_string(i + 1);
    ini.set("Groups", key, groups_[i].file);
    // Three groups give the order text "1 2 3".
    order += (i ? " " : "") + std::to_string(i + 1);
  }
  ini.set("Groups", "Order", order);
  return WriteDosFile(path, ini.text());
}

// The index holds only until a group is erased, as later groups then move down.
int ProgramManager::groupIndex(std::string_view name) const {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (sameName(groups_[i].name, name)) return static_cast<int>(i);
  return -1;
}

// The pointer goes stale when groups are added or removed.
const ProgmanGroup* ProgramManager::findGroup(std::string_view name) const {
  int i = groupIndex(name);
  return i < 0 ? nullptr : &groups_[static_cast<size_t>(i)];
}

std::string ProgramManager::newGroupFile(std::string_view name) const {
  std::string stem;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) && stem.size() < 8)
      stem += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem.empty()) stem = "GROUP";
  auto taken = [&](const std::string& file) {
    for (const ProgmanGroup& g : groups_)
      if (sameName(g.file, file)) return true;
    return DosFileExists(file);
  };
  std::string file = windowsPath(stem + ".GRP");
  // Digits replace the end of the stem to stay within eight characters: "Main Tools" gives
  // MAINTOOL.GRP, then MAINTOO1.GRP, and from ten on MAINTO10.GRP.
  for (int n = 1; taken(file) && n < 10000; ++n) {
    std::string digits = std::to_string(n);
    file = windowsPath(stem.substr(0, 8 - digits.size()) + digits + ".GRP");
  }
  return file;
}

std::optional<std::string> ProgramManager::Request(std::string_view item, uint16_t format) {
  if (format != CF_TEXT || !sameName(item, "PROGMAN")) return std::nullopt;
  std::string list;
  for (const ProgmanGroup& g : groups_) list += g.name + "\r\n";
  // With no groups this is an empty text, not a refusal.
  return list;
}

bool ProgramManager::Execute(std::string_view commands) {
  // The whole string is parsed first, so a syntax error runs nothing. When a command fails, the
  // effects of those before it remain.
  auto parsed = ParseProgmanCommands(commands);
  if (!parsed) return false;
  for (const ProgmanCommand& cmd : *parsed)
    if (!run(cmd)) return false;
  return true;
}

bool ProgramManager::run(const ProgmanCommand& cmd) {
  if (sameName(cmd.name, "CreateGroup")) return createGroup(cmd.args);
  if (sameName(cmd.name, "ShowGroup")) return showGroup(cmd.args);
  if (sameName(cmd.name, "DeleteGroup")) return deleteGroup(cmd.args);
  if (sameName(cmd.name, "AddItem")) return addItem(cmd.args);
  if (sameName(cmd.name, "DeleteItem")) return deleteItem(cmd.args);
  return false;
}

bool ProgramManager::createGroup(const std::vector<std::string>& args) {
  std::string name = arg(args, 0);
  if (name.empty() || args.size() > 2) return false;
  int i = groupIndex(name);
  if (i >= 0) {
    active_ = i;
    return true;
  }
  std::string file = arg(args, 1);
  if (file.empty()) file = newGroupFile(name);
  else if (file.find_first_of("\\:") == std::string::npos) file = windowsPath(file);
  groups_.push_back({name, file, {}});
  // The group file is written before the list that refers to it. If either write fails, the group
  // leaves memory again and active_ stays as it was.
  if (!saveGroup(groups_.back()) || !saveGroupList()) {
    groups_.pop_back();
    return false;
  }
  active_ = static_cast<int>(groups_.size() - 1);
  return true;
}

bool ProgramManager::showGroup(const std::vector<std::string>& args) {
  int i = groupIndex(arg(args, 0));
  // A missing or non-numeric command becomes 0 and fails the range check below.
  int command = std::atoi(arg(args, 1).c_str());
  if (i < 0 || args.size() != 2 || command < 1 || command > 8) return false;
  active_ = i;
  return true;
}

bool ProgramManager::deleteGroup(const std::vector<std::string>& args) {
  int i = groupIndex(arg(args, 0));
  if (i < 0 || args.size() != 1) return false;
  windowsDos().deleteFile(groups_[static_cast<size_t>(i)].file);
  groups_.erase(groups_.begin() + i);
  // Keeps active_ on the same group: with 2 active, deleting group 0 makes it 1. Deleting the
  // active group itself leaves none active.
  if (active_ == i) active_ = -1;
  else if (active_ > i) --active_;
  return saveGroupList();
}

bool ProgramManager::addItem(const std::vector<std::string>& args) {
  if (active_ < 0 || arg(args, 0).empty() || args.size() > 10) return false;
  // The command line comes first in the arguments but second in the record, hence the swapped 1
  // and 0.
  ProgmanItem item{arg(args, 1), arg(args, 0), arg(args, 2), arg(args, 3), arg(args, 4),
                   arg(args, 5), arg(args, 6), arg(args, 7), arg(args, 8)};
  if (item.name.empty()) item.name = itemNameOf(item.command);
  ProgmanGroup& g = groups_[static_cast<size_t>(active_)];
  g.items.push_back(std::move(item));
  if (saveGroup(g)) return true;
  // Takes the item back out so that memory doesn't show what the file lacks.
  g.items.pop_back();
  return false;
}

bool ProgramManager::deleteItem(const std::vector<std::string>& args) {
  if (active_ < 0 || args.size() != 1) return false;
  ProgmanGroup& g = groups_[static_cast<size_t>(active_)];
  for (size_t i = 0; i < g.items.size(); ++i) {
    if (!sameName(g.items[i].name, args[0])) continue;
    g.items.erase(g.items.begin() + static_cast<std::ptrdiff_t>(i));
    // Returning here ends the loop right after the erase, so only the first of several items with
    // this name goes.
    return saveGroup(g);
  }
  return false;
}

}  // namespace lx::win
