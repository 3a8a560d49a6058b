// The commands of lxfax, each on the request catalogue of a connected session. Texts
// are written as UTF-8; a command returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace lx::lxfax {

struct Session {
  uint32_t userId = 0;
  std::string userName;
};

using Words = std::vector<std::string>;

int whoami(const Session& session);
int rights();
int phonebook(const Session& session, const Words& words);
int journal(const Words& words);
int entry(const Words& words);

}  // namespace lx::lxfax
