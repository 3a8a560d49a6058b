// Runs a shell command from a test or a benchmark and collects what it prints.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace lx::test {

struct CommandResult {
  std::string output;  // standard output (add 2>&1 to the command for standard error)
  int exitCode = -1;   // -1 when the command did not exit normally
};

inline CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    result.output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline std::string commandOutput(const std::string& command) {
  return runCommand(command).output;
}

}  // namespace lx::test
