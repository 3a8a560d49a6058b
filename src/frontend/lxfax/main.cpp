// lxfax: the fax server's requests from the command line, for scripts and
// administrators. It uses the workstation's network station (NET.CFG, shell state and
// password file) and the same request catalogue as the front end.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/api/catalogue.h"
#include "frontend/api/connection.h"
#include "frontend/api/server_lookup.h"
#include "frontend/lxfax/commands.h"
#include "platform/netware/station.h"
#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "shared/cp437.h"

namespace {

using namespace lx;

constexpr const char* kUsage =
    "usage: lxfax [--server NAME] COMMAND\n"
    "  whoami                                  user name and id\n"
    "  rights                                  the user's rights word\n"
    "  phonebook list [--book ID]              entries of the personal (or the given) book\n"
    "  phonebook show INDEX [--book ID]\n"
    "  phonebook add NAME NUMBER [--book ID]\n"
    "  phonebook delete NAME [--book ID]\n"
    "  journal jobs|sent|received [--filter BITS] [--max N]\n"
    "  entry show jobs|sent|received NUMBER\n"
    "The fax server is NAME, or the only one in the bindery. Exit codes: 0 done, 1 bad\n"
    "command or failed request, 2 no connection, 11 the server did not answer.\n";

// Hands `code` back so that a caller can report and return in one statement.
int fail(const std::string& text, int code) {
  std::fprintf(stderr, "lxfax: %s\n", text.c_str());
  return code;
}

// Runs with the session already open. An unknown command is noticed only here, after the
// connection was made, and gets the usage text and code 1.
int run(const std::string& command, const lxfax::Words& rest, const lxfax::Session& session) {
  if (command == "whoami") return lxfax::whoami(session);
  if (command == "rights") return lxfax::rights();
  if (command == "phonebook") return lxfax::phonebook(session, rest);
  if (command == "journal") return lxfax::journal(rest);
  if (command == "entry") return lxfax::entry(rest);
  std::fputs(kUsage, stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  std::string server;
  // Recognised only in front of the command. Both words are removed so that words[0] is the
  // command afterwards: "--server FAX1 rights" leaves "rights".
  if (words.size() >= 2 && words[0] == "--server") {
    server = words[1];
    words.erase(words.begin(), words.begin() + 2);
  }
  if (words.empty() || words[0] == "--help") {
    // Help that was asked for is a result, on the standard output with code 0; a missing command
    // is an error, on the error output with code 1.
    std::fputs(kUsage, words.empty() ? stderr : stdout);
    return words.empty() ? 1 : 0;
  }
  pc::machine().reset(std::make_unique<pc::RealClock>());
  std::string error;
  netware::Station* station = netware::processStation(&error);
  if (!station) return fail(error, 2);
  // Uses fail only for its output; the returned 0 is dropped and the run continues.
  for (const std::string& warning : station->warnings()) fail(warning, 0);
  // Driver and shell are installed before the server lookup and the connection, which follow.
  api::installIpxDriver(&station->ipx());
  api::installNetWareShell(&station->shell());
  // A name from the command line wins; the bindery is asked only without one, and an empty answer
  // means that the user has to choose.
  if (server.empty()) server = api::SingleFaxServer();
  if (server.empty()) return fail("no single fax server in the bindery; name one with --server", 2);
  if (!api::Connect(utf8ToCp437(server))) return fail("fax server " + server + " not found", 2);
  api::OpenSession();
  api::WhoAmIReply me = api::WhoAmI();
  // User id 0 means no login. The session is already open at this point, so this early return has
  // to close it too.
  if (me.userId == 0) {
    api::CloseSession();
    return fail("not logged in on the fax server's file server", 2);
  }
  lxfax::Session session{me.userId, me.name};
  // The command word is taken off, so the command functions find their own first word at index 0.
  int code = run(words[0], lxfax::Words(words.begin() + 1, words.end()), session);
  api::CloseSession();
  return code;
}
