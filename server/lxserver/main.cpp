// lxserver: the file server of the suite. One command with subcommands.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "server/lxserver/commands.h"

namespace {

constexpr const char* kUsage =
    "usage: lxserver COMMAND [options]   (lxserver COMMAND --help for more)\n"
    "  init DIR      create a server in DIR\n"
    "  run           serve\n"
    "  user          add, passwd, rights, del a user\n"
    "  send          send a broadcast message to a user or a connection\n"
    "  status        show whether the server runs and who is attached\n"
    "  receive       deliver a fax as if it had arrived on a line\n";

}  // namespace

// Picks the subcommand by the first word and passes on its exit code. The words after it go on
// unparsed, so each command handles its own options and --help.
int main(int argc, char** argv) {
  using namespace lx::server::cli;
  // argc is tested first because argv[1] is null without arguments. That case is bad usage, stderr
  // and 2, while help that was asked for goes to stdout with 0.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  std::string command = argv[1];
  // With the command alone both ends are argv + 2, and the list is empty.
  std::vector<std::string> words(argv + 2, argv + argc);
  if (command == "init") return cmdInit(words);
  if (command == "run") return cmdRun(words);
  if (command == "user") return cmdUser(words);
  if (command == "send") return cmdSend(words);
  if (command == "status") return cmdStatus(words);
  if (command == "receive") return cmdReceive(words);
  std::fprintf(stderr, "lxserver: unknown command %s\n%s", command.c_str(), kUsage);
  return 2;
}
