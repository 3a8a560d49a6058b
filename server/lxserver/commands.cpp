/*
 * Runs the subcommands: each parses its words with Args, answers --help and option errors before
 * it touches any data, and ends through usage, fail or 0. The user, send and status commands open
 * the store here with openStore, while the others pass their options on to the server or job code.
 * Sending to a running server goes through the shared store: cmdSend adds a row to outbox and
 * polls it until a result appears.
 */
#include "server/lxserver/commands.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "server/core/accounts.h"
#include "server/core/data_dir.h"
#include "server/core/schema.h"
#include "server/core/server.h"
#include "server/jobs/job_commands.h"
#include "server/jobs/job_service.h"
#include "shared/cp437.h"
#include "server/lxserver/args.h"
#include "server/lxserver/passwords.h"

namespace lx::server::cli {

namespace fs = std::filesystem;

namespace {

// An empty `error` means that help was asked for: the text goes to stdout and the exit code is 0.
// Otherwise message and text go to stderr with 2, so that stdout stays free of them.
int usage(const char* text, const std::string& error = "") {
  if (!error.empty()) std::fprintf(stderr, "lxserver: %s\n", error.c_str());
  std::fputs(text, error.empty() ? stdout : stderr);
  return error.empty() ? 0 : 2;
}

int fail(const std::string& error) {
  std::fprintf(stderr, "lxserver: %s\n", error.c_str());
  return 1;
}

// The first source that is set wins: --data, LXSERVER_DATA, XDG_DATA_HOME, then HOME. An
// environment variable set to the empty string counts as unset for the first two of them, and
// without HOME the path starts at the current directory.
fs::path dataDir(const Args& args) {
  if (auto d = args.value("--data")) return *d;
  if (const char* env = std::getenv("LXSERVER_DATA"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return fs::path(xdg) / "lumarex" / "server";
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : ".") / ".local" / "share" / "lumarex" / "server";
}

// Base 0 lets the prefix choose the notation: "0x10" is 16, "010" is 8 and "10" is 10. The minus
// sign is refused up front because strtoul would accept it and wrap the value round. `max` must
// fit in 32 bits, as the result is cut to that width.
std::optional<uint32_t> parseCount(const std::string& text, unsigned long max) {
  if (text.empty() || text.size() > 10 || text[0] == '-') return std::nullopt;
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 0);
  // strtoul stops at the first character it can't use, so "12x" leaves `end` on the x and is
  // refused.
  if (*end != '\0' || v > max) return std::nullopt;
  return static_cast<uint32_t>(v);
}

// `max` may be at most 65535 for the cast to keep the value. Six characters are enough for
// "0xFFFF" as well as "65535"; empty text is refused by parseCount.
std::optional<uint16_t> parseNumber(const std::string& text, unsigned max) {
  if (text.size() > 6) return std::nullopt;
  auto v = parseCount(text, max);
  if (!v) return std::nullopt;
  return static_cast<uint16_t>(*v);
}

// Members are destroyed in reverse order, so accounts and bindery go before the store they were
// built on; keep the store first.
struct OpenStore {
  std::unique_ptr<Store> store;
  std::unique_ptr<Bindery> bindery;
  std::unique_ptr<Accounts> accounts;
};

// Opens the store of an existing server for the commands that work on it directly. The file is
// looked for first, so that a wrong directory gets the hint to run init; a StoreError from any
// later step comes back as text in `error`.
std::optional<OpenStore> openStore(const fs::path& dir, std::string& error) {
  if (!fs::exists(storePath(dir))) {
    error = "no server in " + dir.string() + " (run lxserver init first)";
    return std::nullopt;
  }
  try {
    OpenStore o;
    o.store = Store::open(storePath(dir), false);
    createCoreSchema(*o.store);
    o.bindery = std::make_unique<Bindery>(*o.store);
    o.accounts = std::make_unique<Accounts>(*o.store, *o.bindery);
    return o;
  } catch (const StoreError& e) {
    error = e.what();
    return std::nullopt;
  }
}

constexpr const char* kInitHelp =
    "usage: lxserver init DIR [options]\n"
    "Creates a file server in DIR: the store, volume SYS: with the service's directory\n"
    "tree, the supervisor SUPERVISOR, a demo user and the print queue FAX_QUEUE.\n"
    "  --server-name NAME               file server name (default FS1)\n"
    "  --fax-name NAME                  name of the fax API object (default LUMAREX)\n"
    "  --demo-user NAME                 the demo user (default DEMO; \"\" for none)\n"
    "  --supervisor-password-file FILE  first line of FILE (mode 600) is the password\n"
    "  --demo-password-file FILE        the same for the demo user\n"
    "  --generate                       generate the passwords and print them once\n"
    "  --demo                           fill it with a demo office: users (passwords in\n"
    "                                   DIR/demo-passwords.txt, mode 600), phone books,\n"
    "                                   faxes in all journals\n"
    "Without a password file or --generate the passwords are asked on the terminal.\n";

}  // namespace

int cmdInit(const std::vector<std::string>& words) {
  Args args(words,
            {"--server-name", "--fax-name", "--demo-user", "--supervisor-password-file",
             "--demo-password-file"},
            {"--generate", "--demo", "--help"});
  if (args.flag("--help")) return usage(kInitHelp);
  if (!args.error().empty()) return usage(kInitHelp, args.error());
  if (args.positional().size() != 1) return usage(kInitHelp, "init needs one directory");
  InitOptions o;
  if (auto v = args.value("--server-name")) o.serverName = *v;
  if (auto v = args.value("--fax-name")) o.faxName = *v;
  if (auto v = args.value("--demo-user")) o.demoUser = Accounts::canonicalName(*v);
  // An empty --demo-user is a valid way to ask for no demo user. Only a name that was given but
  // that canonicalName turned into nothing is an error.
  if (args.value("--demo-user") && !args.value("--demo-user")->empty() && o.demoUser.empty())
    return fail("invalid demo user name");
  fs::path dir = args.positional()[0];
  // Tested before any password is asked for, so that nobody types one in vain.
  if (fs::exists(storePath(dir))) return fail(dir.string() + " already holds a server");
  std::string error;
  bool generate = args.flag("--generate");
  // obtainPassword prefers a file to --generate, so both can be combined: with only
  // --supervisor-password-file and --generate, the supervisor's password is read and the demo
  // user's is generated.
  auto supervisor =
      obtainPassword("SUPERVISOR", {args.value("--supervisor-password-file"), generate}, error);
  if (!supervisor) return fail(error);
  o.supervisorPassword = *supervisor;
  if (!o.demoUser.empty()) {
    auto demo = obtainPassword(o.demoUser, {args.value("--demo-password-file"), generate}, error);
    if (!demo) return fail(error);
    o.demoPassword = *demo;
  }
  // The first step that writes to the directory. All passwords are in hand by now, so a mistyped
  // or missing one ends the command with nothing created.
  error = initDataDir(dir, o);
  if (!error.empty()) return fail(error);
  std::printf("server %s created in %s\n", Accounts::canonicalName(o.serverName).c_str(),
              dir.c_str());
  if (args.flag("--demo")) {
    std::string report;
    error = jobs::fillDemo(dir, o.cost, report);
    // Printed before the error is looked at, so that the report shows on failure too. Exit code 1
    // here doesn't mean that init created no server, only that filling it failed.
    std::fputs(report.c_str(), stdout);
    if (!error.empty()) return fail("demo office: " + error);
  }
  return 0;
}

namespace {

constexpr const char* kRunHelp =
    "usage: lxserver run [--data DIR] [--address IPV4] [--port PORT] [--receive-buffer BYTES]\n"
    "Serves the file server of DIR (default $LXSERVER_DATA, else\n"
    "~/.local/share/lumarex/server) on UDP IPV4:PORT (default 127.0.0.1:4451) until\n"
    "SIGTERM or SIGINT. Logs to stderr. The address is also the one the bindery\n"
    "advertises (NET_ADDRESS): for workstations on other hosts give the LAN address.\n"
    "--receive-buffer asks the host for a UDP receive buffer of BYTES (default 4194304;\n"
    "the host caps it at net.core.rmem_max, and the log tells what it granted).\n";

}  // namespace

int cmdRun(const std::vector<std::string>& words) {
  Args args(words, {"--data", "--address", "--port", "--receive-buffer"}, {"--help"});
  if (args.flag("--help")) return usage(kRunHelp);
  if (!args.error().empty()) return usage(kRunHelp, args.error());
  if (!args.positional().empty()) return usage(kRunHelp, "unexpected " + args.positional()[0]);
  RunOptions o;
  o.dataDir = dataDir(args);
  if (auto a = args.value("--address")) o.address = *a;
  if (o.address == "0.0.0.0")
    return usage(kRunHelp, "--address needs the address workstations reach (it is advertised)");
  if (auto p = args.value("--port")) {
    auto port = parseNumber(*p, 65535);
    if (!port) return usage(kRunHelp, "invalid port " + *p);
    o.port = *port;
  }
  if (auto b = args.value("--receive-buffer")) {
    // The upper limit of 1073741824 bytes also keeps the value within an int for the cast below.
    auto bytes = parseCount(*b, 1 << 30);
    if (!bytes || *bytes < 4096) return usage(kRunHelp, "invalid receive buffer " + *b);
    o.receiveBuffer = static_cast<int>(*bytes);
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // Blocked before Server::start, because threads inherit the signal mask of the thread that
  // creates them. Unblocked, SIGTERM would end the process at once instead of arriving through
  // signalFd; one that comes during the start stays pending and can be read from the descriptor
  // afterwards.
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
  std::string error;
  auto server = Server::start(o, error, jobs::installJobService);
  if (!server) return fail(error);
  // Nothing here sets `stop`; this command relies on signalFd to end run, so the descriptor is
  // closed only after run has returned.
  std::atomic<bool> stop{false};
  server->run(stop, signalFd);
  ::close(signalFd);
  logLine("stopped");
  return 0;
}

namespace {

constexpr const char* kUserHelp =
    "usage: lxserver user add NAME [--rights N] [--password-file FILE | --generate]\n"
    "       lxserver user passwd NAME [--password-file FILE | --generate]\n"
    "       lxserver user rights NAME N\n"
    "       lxserver user del NAME\n"
    "  --data DIR   the server's data directory\n"
    "Rights: bit value 2 manual distribution, 4 console operator.\n";

}  // namespace

int cmdUser(const std::vector<std::string>& words) {
  Args args(words, {"--data", "--rights", "--password-file"}, {"--generate", "--help"});
  if (args.flag("--help")) return usage(kUserHelp);
  if (!args.error().empty()) return usage(kUserHelp, args.error());
  const auto& pos = args.positional();
  if (pos.size() < 2) return usage(kUserHelp, "user needs an action and a name");
  const std::string& action = pos[0];
  const std::string& name = pos[1];
  std::string error;
  auto o = openStore(dataDir(args), error);
  if (!o) return fail(error);
  // Nothing is read or asked yet: only add and passwd use the source, through obtainPassword.
  PasswordSource source{args.value("--password-file"), args.flag("--generate")};
  std::string canonical = Accounts::canonicalName(name);
  bool ok = false;
  // Each action checks its exact number of words, so "add NAME extra" falls through to the usage
  // error at the end.
  if (action == "add" && pos.size() == 2) {
    auto rights = parseNumber(args.value("--rights").value_or("0"), 0xFFFF);
    if (!rights) return usage(kUserHelp, "invalid rights");
    if (canonical.empty()) return fail("invalid user name " + name);
    // Checked before obtainPassword, so that no password is asked for or generated for a name that
    // can't be added.
    if (o->accounts->user(canonical)) return fail("user " + canonical + " exists");
    auto password = obtainPassword(canonical, source, error);
    // Without a password the account call is skipped and `error` still holds obtainPassword's
    // message, which the common exit below prints.
    ok = password && o->accounts->addUser(canonical, *password, *rights, error);
  } else if (action == "passwd" && pos.size() == 2) {
    if (!o->accounts->user(name)) return fail("no such user " + name);
    auto password = obtainPassword(canonical, source, error);
    ok = password && o->accounts->setPassword(canonical, *password, error);
  } else if (action == "rights" && pos.size() == 3) {
    auto rights = parseNumber(pos[2], 0xFFFF);
    if (!rights) return usage(kUserHelp, "invalid rights " + pos[2]);
    ok = o->accounts->setRights(name, *rights, error);
  } else if (action == "del" && pos.size() == 2) {
    ok = o->accounts->removeUser(name, error);
  } else {
    return usage(kUserHelp, "unknown user action " + action);
  }
  if (!ok) return fail(error);
  return 0;
}

namespace {

constexpr const char* kSendHelp =
    "usage: lxserver send (--user NAME | --connection N) [--data DIR] TEXT\n"
    "Puts a broadcast message (at most 55 characters) into the message buffer of every\n"
    "connection of the user, or of one connection, of the running server.\n";

}  // namespace

int cmdSend(const std::vector<std::string>& words) {
  Args args(words, {"--data", "--user", "--connection"}, {"--help"});
  if (args.flag("--help")) return usage(kSendHelp);
  if (!args.error().empty()) return usage(kSendHelp, args.error());
  // The two has_value() results are equal when both targets are given or neither is, so exactly
  // one gets past.
  if (args.positional().size() != 1 ||
      args.value("--user").has_value() == args.value("--connection").has_value())
    return usage(kSendHelp, "send needs one target and one text");
  fs::path dir = dataDir(args);
  std::string error;
  auto o = openStore(dir, error);
  if (!o) return fail(error);
  // Without a running server nobody would answer the row, and the wait below would be for nothing.
  if (!DataDirLock::held(dir)) return fail("the server of " + dir.string() + " is not running");
  try {
    // One of user_name and connection is bound to NULL, and the other names the target.
    Statement insert =
        o->store->prepare("INSERT INTO outbox(user_name, connection, text) VALUES(?1, ?2, ?3)");
    if (auto user = args.value("--user")) {
      insert.bind(1, Accounts::canonicalName(*user)).bindNull(2);
    } else {
      auto n = parseNumber(*args.value("--connection"), 0xFFFF);
      if (!n) return usage(kSendHelp, "invalid connection");
      insert.bindNull(1).bind(2, int64_t{*n});
    }
    insert.bind(3, args.positional()[0]);
    {
      // Committed before the wait starts: the server is another process and can't see the row
      // until then.
      Transaction t(*o->store);
      insert.run();
      t.commit();
    }
    // Read before any other insert on this store, as it names the latest one.
    int64_t id = o->store->lastInsertRowId();
    Statement result = o->store->prepare("SELECT result FROM outbox WHERE id = ?1");
    // 50 rounds of 100 ms give the server about five seconds to answer.
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      result.bind(1, id);
      // A NULL result means that the server hasn't handled the row yet.
      bool answered = result.step() && !result.columnIsNull(0);
      // Copied before reset, which ends the current row and readies the statement for the next
      // round.
      std::string text = answered ? result.columnText(0) : "";
      result.reset();
      if (answered) {
        // The sender removes its own row once it has read the answer.
        Transaction t(*o->store);
        Statement done = o->store->prepare("DELETE FROM outbox WHERE id = ?1");
        done.bind(1, id);
        done.run();
        t.commit();
        std::printf("%s\n", text.c_str());
        // The answer's text decides the exit code: one that starts with "sent" gives 0, any other
        // 1. It's printed either way.
        return text.rfind("sent", 0) == 0 ? 0 : 1;
      }
    }
  } catch (const StoreError& e) {
    return fail(e.what());
  }
  return fail("the server did not take the message");
}

namespace {

constexpr const char* kStatusHelp =
    "usage: lxserver status [--data DIR]\n"
    "Shows whether the server runs, its name and the attached connections.\n";

}  // namespace

int cmdStatus(const std::vector<std::string>& words) {
  Args args(words, {"--data"}, {"--help"});
  if (args.flag("--help")) return usage(kStatusHelp);
  if (!args.error().empty()) return usage(kStatusHelp, args.error());
  fs::path dir = dataDir(args);
  std::string error;
  auto o = openStore(dir, error);
  if (!o) return fail(error);
  // The lock tells whether a server runs; the store can be read in both cases.
  bool running = DataDirLock::held(dir);
  try {
    std::printf("server %s (fax API %s) in %s: %s\n",
                readSetting(*o->store, "server_name").value_or("?").c_str(),
                readSetting(*o->store, "fax_name").value_or("?").c_str(), dir.c_str(),
                running ? "running" : "not running");
    // Listed before the running test, so that these users show up for a stopped server too.
    for (const std::string& name : o->accounts->usersWithOldPasswords())
      std::printf("  user %s cannot log in (a password of the old login scheme): lxserver user "
                  "passwd %s\n",
                  name.c_str(), name.c_str());
    // Address and stations are shown only while the server runs. A stopped server is a valid
    // answer, not a failure, hence 0.
    if (!running) return 0;
    std::printf("  listening on %s\n", readSetting(*o->store, "udp_address").value_or("?").c_str());
    Statement s = o->store->prepare(
        "SELECT connection, address, user_name FROM stations ORDER BY connection");
    while (s.step())
      std::printf("  %3lld  %s  %s\n", static_cast<long long>(s.columnInt(0)),
                  s.columnText(1).c_str(),
                  s.columnIsNull(2) ? "(not logged in)" : s.columnText(2).c_str());
  } catch (const StoreError& e) {
    return fail(e.what());
  }
  return 0;
}

}  // namespace lx::server::cli

namespace lx::server::cli {

namespace {

constexpr const char* kReceiveHelp =
    "usage: lxserver receive (--pbm FILE | --text FILE) [options] [ATTACHMENT ...]\n"
    "Delivers a fax as if it had arrived on a line: into the receive journal, owned by\n"
    "the extension's user or group, else by the distribution rules, else nobody's.\n"
    "  --data DIR     the server's data directory\n"
    "  --pbm FILE     the pages as a PBM picture (1143 rows a page)\n"
    "  --text FILE    the pages as CP437 text set in the server's font\n"
    "  --csid TEXT    the remote station's identification\n"
    "  --number NR    the sender's number\n"
    "  --line N       the line it arrived on (default 1)\n"
    "  --to EXT       the dialled extension of the own number\n";

}  // namespace

int cmdReceive(const std::vector<std::string>& words) {
  Args args(words, {"--data", "--pbm", "--text", "--csid", "--number", "--line", "--to"},
            {"--help"});
  if (args.flag("--help")) return usage(kReceiveHelp);
  if (!args.error().empty()) return usage(kReceiveHelp, args.error());
  jobs::ReceiveRequest r;
  r.pbm = args.value("--pbm").value_or("");
  r.text = args.value("--text").value_or("");
  // A missing option has become "", so this refuses both sources as well as neither, and an empty
  // file name counts as not given.
  if (r.pbm.empty() == r.text.empty()) return usage(kReceiveHelp, "give --pbm or --text");
  // The command line is taken as UTF-8, while the fax side works in CP437.
  r.csid = utf8ToCp437(args.value("--csid").value_or(""));
  r.number = args.value("--number").value_or("");
  r.extension = args.value("--to").value_or("");
  auto line = parseNumber(args.value("--line").value_or("1"), 255);
  // parseNumber checks only the upper limit, so 0 is refused here and lines run from 1 to 255.
  if (!line || *line == 0) return usage(kReceiveHelp, "invalid line");
  r.line = *line;
  for (const std::string& file : args.positional()) r.attachments.emplace_back(file);
  uint32_t entry = 0;
  // receiveFax reports failure by its text; `entry` is used only when that text is empty.
  std::string error = jobs::receiveFax(dataDir(args), r, entry);
  if (!error.empty()) return fail(error);
  std::printf("received fax: receive journal entry %u\n", static_cast<unsigned>(entry));
  return 0;
}

}  // namespace lx::server::cli
