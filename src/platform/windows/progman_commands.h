// The command strings of Program Manager's DDE execute: "[Name(arg, arg)][Name]...".
// Blanks between commands and around arguments are ignored; an argument in double
// quotes keeps commas, brackets and parentheses (and its blanks); "" is an empty one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx::win {

struct ProgmanCommand {
  std::string name;
  std::vector<std::string> args;
};

// The commands of one execute string, or nothing when it is not well formed.
std::optional<std::vector<ProgmanCommand>> ParseProgmanCommands(std::string_view text);

// An argument as a command string must carry it: quoted when it holds a character of
// the syntax or blanks at its ends; double quotes inside, which no argument can carry,
// are dropped.
std::string ProgmanArgument(std::string_view value);

}  // namespace lx::win
