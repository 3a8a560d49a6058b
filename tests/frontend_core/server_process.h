// The lxserver process of a LiveServer: the one whose command line runs it on the
// server's data folder; -1 when there is none.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/api/live_server.h"

namespace lx::core::test {

inline pid_t ServerProcess(const api::test::LiveServer& server) {
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(e.path() / "cmdline", std::ios::binary);
    std::string cmd((std::istreambuf_iterator<char>(in)), {});
    if (cmd.find("lxserver") != std::string::npos &&
        cmd.find(std::string(1, '\0') + "run" + '\0') != std::string::npos &&
        cmd.find(server.dataDir().string()) != std::string::npos)
      return static_cast<pid_t>(std::stoi(e.path().filename().string()));
  }
  return -1;
}

}  // namespace lx::core::test
