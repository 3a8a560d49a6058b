// The setup's conversation with Program Manager.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx::winsetup {

// The existing group names, or nothing when Program Manager does not answer.
std::optional<std::vector<std::string>> ProgramGroups();
// The five execute strings for the group and the destination directory.
std::vector<std::string> GroupCommands(std::string_view group, std::string_view destDir);
// Sends them, each after the previous one was acknowledged; nothing happens when the
// group name is empty or Program Manager does not answer. Returns the strings that
// Program Manager acknowledged positively.
int CreateProgramGroup(std::string_view group, std::string_view destDir);

}  // namespace lx::winsetup
