// The subcommands of lxserver. Each returns the exit code: 0 done, 1 failed, 2 bad usage.
#pragma once

#include <string>
#include <vector>

namespace lx::server::cli {

int cmdInit(const std::vector<std::string>& words);
int cmdRun(const std::vector<std::string>& words);
int cmdUser(const std::vector<std::string>& words);
int cmdSend(const std::vector<std::string>& words);
int cmdStatus(const std::vector<std::string>& words);
int cmdReceive(const std::vector<std::string>& words);

}  // namespace lx::server::cli
