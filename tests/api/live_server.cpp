/*
 * Runs the real lxserver as a child process and connects a client to it. runLxserver handles
 * commands that end by themselves, LxserverProcess the long-running server, and both start the
 * child through spawn. LiveServer prepares a data directory with the first, then serves it with
 * the second. Station installs its driver and shell in the process-wide hooks, so one station at a
 * time can be in use.
 */
#include "live_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "frontend/api/connection.h"
#include "frontend/api/server_lookup.h"

namespace lx::api::test {
namespace {

namespace fs = std::filesystem;

// Runs the build's lxserver with `args`, stdin from /dev/null, stdout and stderr appended
// to `log`. The child ends with its parent.
pid_t spawn(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<std::string> words{std::string(LX_BIN_DIR) + "/lxserver"};
  words.insert(words.end(), args.begin(), args.end());
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server outlives a test that dies
    // The pointers refer to the strings in words, which the child has as its own copy; execv needs
    // the closing null.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int in = ::open("/dev/null", O_RDONLY);
    // Append mode lets a log that the caller has just emptied be filled by both streams without
    // overwriting.
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int runLxserver(const std::vector<std::string>& args, std::string* output) {
  // mkstemp replaces the X characters in place, so name is the real path afterwards. The
  // descriptor is not needed, as the child opens the file by path.
  std::string name = (fs::temp_directory_path() / "lxserver-outXXXXXX").string();
  int fd = ::mkstemp(name.data());
  if (fd < 0) return -1;
  ::close(fd);
  int status = -1;
  pid_t pid = spawn(args, name);
  if (pid > 0) ::waitpid(pid, &status, 0);
  if (output) *output = readFile(name);
  ::unlink(name.c_str());
  // A program that could not be executed shows up as exit code 127, one killed by a signal as -1.
  return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool LxserverProcess::start(const fs::path& data, const fs::path& log, uint16_t port) {
  // One object holds at most one process, so a restart ends the earlier one first.
  stop();
  // Emptied here, before the child runs, so that no line of an earlier run is read as
  // this one's.
  std::ofstream(log, std::ios::trunc).close();
  pid_ = spawn({"run", "--data", data.string(), "--address", "127.0.0.1", "--port",
                std::to_string(port)},
               log);
  if (pid_ < 0) return false;
  // The last line of a start; port 0 is resolved in it.
  const std::regex serving("file server [^ ]+ at [0-9A-F]{8}:[0-9A-F]{8}([0-9A-F]{4}):0451");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // The whole log is read again on each round. A half-written line does not match, since the
    // pattern asks for the socket after the port. A line with "7F0000011F90:0451" gives 0x1F90,
    // port 8080.
    std::string text = readFile(log);
    std::smatch m;
    if (std::regex_search(text, m, serving)) {
      port_ = static_cast<uint16_t>(std::stoul(m[1].str(), nullptr, 16));
      return true;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child has been reaped here, so its pid must not be signalled later; the system may
      // give it to another process.
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // stop() waits without a limit, and a server that hangs might not react to SIGTERM.
  stop(SIGKILL);
  return false;
}

// The result is the raw wait status, to be taken apart with WIFEXITED and its relatives, not an
// exit code.
int LxserverProcess::stop(int signal) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

ipx::Address LxserverProcess::address(uint16_t socket) const {
  return ipx::Address{{}, ipx::nodeFor(0x7F000001, port_), socket};
}

LiveServer::LiveServer(std::string faxName) : faxName_(std::move(faxName)) {
  std::string pattern = (fs::temp_directory_path() / "lx-live-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  dir_ = pattern;
  // C++ runs no destructor for an object whose constructor throws, so the directory has to be
  // removed here.
  try {
    start();
  } catch (...) {
    stop();  // a server that did not start leaves nothing behind
    throw;
  }
}

void LiveServer::start() {
  fs::path pw = dir_ / "password";
  std::ofstream(pw) << kPassword << "\n";
  ::chmod(pw.c_str(), 0600);
  std::string srv = dataDir().string();
  std::string out;
  // The rights command runs only after a successful init, so out holds the output of the command
  // that failed.
  if (runLxserver({"init", srv, "--fax-name", faxName_, "--demo-user", kUser,
                   "--supervisor-password-file", pw.string(), "--demo-password-file", pw.string()},
                  &out) != 0 ||
      runLxserver({"user", "rights", kUser, "6", "--data", srv}, &out) != 0)
    throw std::runtime_error("lxserver init failed: " + out);
  if (!process_.start(srv, dir_ / "log"))
    throw std::runtime_error("lxserver did not start: " + readFile(dir_ / "log"));
}

LiveServer::~LiveServer() {
  // The log has to be read before stop() deletes the directory.
  if (std::getenv("LX_SHOW_SERVER_LOG")) std::fputs(readFile(dir_ / "log").c_str(), stderr);
  stop();
}

void LiveServer::stop() {
  // The server ends first so that it cannot write into the directory while it is being removed.
  // The error code form keeps the removal from throwing out of the destructor.
  process_.stop();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

Station::Station(const ipx::Address& fileServer, ipx::DriverClock clock) : fileServer_(fileServer) {
  ipx::Endpoint endpoint;
  std::string error = endpoint.open(ipx::EndpointConfig{});
  if (!error.empty()) throw std::runtime_error(error);
  driver_.emplace(std::move(endpoint), std::move(clock));
  // The shell works on the driver. As driver_ is declared first, it is also destroyed last.
  shell_.emplace(*driver_, "");
  installIpxDriver(&*driver_);
  installNetWareShell(&*shell_);
}

Station::~Station() {
  installNetWareShell(nullptr);
  installIpxDriver(nullptr);
  connection().ipx = nullptr;
}

bool Station::login(const std::string& user, const std::string& password) {
  uint8_t completion = 0;
  uint8_t id = shell_->attach("FS1", fileServer_, completion);
  // Id 0 means that no connection to the file server came about.
  if (id == 0) return false;
  return shell_->login(id, user, password) == 0;
}

}  // namespace lx::api::test
